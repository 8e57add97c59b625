// WinPrintQSLNew: the queue and its labels, the print and the ADIF export, and the marks.
#include "logbook/qsl/WinPrintQSLNew.h"

#include "common/platform/Clock.h"
#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "logbook/app/LogListModel.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MainWindowFace.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/DBModul_QslMarks.h"
#include "logbook/db/DBModul_QsoRow.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/online/Clublog.h"
#include "logbook/qsl/QslAdif.h"
#include "logbook/texts/Localisations.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

bool askYes(const QString& text) {
    return Notifier::current().question(text, {QStringLiteral("Yes"), QStringLiteral("No")}, 0, 1) == 0;
}

// A selected row of the log list as the queue reads a due QSO.
DBModul::PaperQslRow fromLogList(const LogListView& list, int row) {
    namespace C = DBModul::LogColumn;
    // Older logs hold a single NUL character for "no value".
    const auto cell = [&](int column) {
        const QString text = list.cell(row, column);
        return text == QString(QChar(0)) ? QString() : text;
    };
    DBModul::PaperQslRow q;
    q.id = cell(C::id).toLongLong();
    q.datetime = cell(C::datetime);
    q.time = cell(C::time);
    q.callsign = cell(C::callsign);
    q.band = cell(C::band);
    q.mode = cell(C::mode);
    q.rsttx = cell(C::rsttx);
    q.qsl = cell(C::qsl);
    q.manager = cell(C::manager);
    q.dxcc = cell(C::dxcc);
    q.satname = cell(C::satname);
    q.satmode = cell(C::satmode);
    q.satrxband = cell(C::satrxband);
    q.qrg = cell(C::qrg);
    return q;
}

// Clears the busy mark however the action ends.
struct Busy {
    explicit Busy(bool& flag)
        : flag_(flag) {
        flag_ = true;
    }
    ~Busy() { flag_ = false; }
    bool& flag_;
};

} // namespace

bool WinPrintQSLNew::FillQSO_List() {
    if (!DBModul::DBase()) {
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        return false;
    }
    const MainWindowFace* main = MainWindow::Face();
    const LogListView* list = main ? main->ListLog : nullptr;
    const QList<int> selected = list ? list->selectedRows() : QList<int>();
    const bool selectedOnly = !selected.isEmpty() && askYes(Localisations::Msg_SendAllQSLs());
    // The question let other events run: the log may have gone meanwhile.
    if (!DBModul::DBase()) {
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        return false;
    }
    excalls = DBModul::GetExCalls();
    std::vector<DBModul::PaperQslRow> due;
    if (selectedOnly) {
        for (const int row : selected)
            due.push_back(fromLogList(*list, row));
    } else if (auto rows = DBModul::PaperQslQueue()) {
        due = std::move(*rows);
    }
    const QString myCall = AdifSettings::current().MyCall;
    queue.clear();
    queue.reserve(due.size());
    for (const DBModul::PaperQslRow& q : due)
        queue.push_back(QslLabels::FromLog(q, style.printManager, excalls, myCall));
    // Every key is resolved at the date of the last QSO loaded, as the bureau sorts them.
    if (!queue.empty()) QslLabels::BureauKeys(queue, queue.back().at);
    qsl = QslLabels::Group(queue, style.qsoLines);
    std::stable_sort(queue.begin(), queue.end(), [](const QslLabels::QueueRow& a, const QslLabels::QueueRow& b) {
        return a.call.compare(b.call, Qt::CaseInsensitive) < 0;
    });

    QList<QStringList> rows;
    rows.reserve(qsizetype(queue.size()));
    for (const QslLabels::QueueRow& r : queue)
        rows << QStringList{QString::number(r.id), r.date,    r.time,    r.call,      r.band,
                            r.mode,                r.rst,     r.qsl,     r.manager,   r.key,
                            r.myCall,              r.placed ? QStringLiteral("X") : QString(), r.day,
                            r.satName,             r.satMode, r.satRxBand, r.frequency};
    ListQSO->removeAllRows();
    ListQSO->addRows(rows);

    const int perSheet = qMax(1, geometry.rows * geometry.columns);
    const int labels = int(qsl.size());
    StaticText1->setText(QStringLiteral("%1 QSOs found and %2 Labels to print    (%3 full sheets +%4)")
                             .arg(queue.size())
                             .arg(labels)
                             .arg(labels / perSheet)
                             .arg(labels % perSheet));
    return true;
}

bool WinPrintQSLNew::Print() {
    if (qsl.empty()) return false;
    QPrinter printer(QPrinter::HighResolution);
    LabelPrinter::ApplyPageSetupText(printer, printersettings);
    Notifier& n = Notifier::current();
    if (!n.pageSetup(printer)) return false;
    const bool chosen = n.print(printer);
    // The page set up is kept even when the print dialog is cancelled.
    printersettings = LabelPrinter::PageSetupText(printer);
    LabelPrinter::PreparePrinter(printer);
    QPainter p;
    if (!chosen || !p.begin(&printer)) {
        Beep();
        MsgBox(Localisations::Msg_CannotopenPrinter());
        return false;
    }
    p.setPen(Qt::black);
    LabelPrinter::WalkSheets(
        geometry, startlabel, int(qsl.size()),
        [&](int i, QPoint corner) { LabelPrinter::DrawQslLabel(p, corner, geometry, style, qsl[std::size_t(i)], rig); },
        [&] { printer.newPage(); });
    // A job the printer system refused is no print the operator can confirm.
    if (!p.end()) {
        Beep();
        MsgBox(Localisations::Msg_CannotopenPrinter());
        return false;
    }
    return true;
}

void WinPrintQSLNew::PrintButton_Action() {
    if (busy_) return;
    Busy busy(busy_);
    const QDate day = Clock::nowUtc().date();
    if (!Print()) return;
    if (!askYes(Localisations::Msg_Wastheprintoutsuccessful())) return;
    markSentAndClose(day, false);
}

void WinPrintQSLNew::PushADIF_Action() {
    if (busy_) return;
    Busy busy(busy_);
    const QDate day = Clock::nowUtc().date();
    const QString path = Notifier::current().saveFileName(
        QString(), QDir::home().filePath(QslAdif::ProposedName(AdifSettings::current().MyCall)), QString());
    if (path.isEmpty()) return;
    QString error;
    if (!QslAdif::Write(path, queue, rig, &error)) {
        // Nothing was written, so nothing is offered to be marked.
        MsgBox(Localisations::Msg_Cantwrite() + QDir::toNativeSeparators(path) + QLatin1Char('\n') + error);
        return;
    }
    ExternalActions::ShowInFinder(path);
    if (!askYes(Localisations::Msg_ChangeQSLstatustoSent())) return;
    markSentAndClose(day, true);
}

// The export is the step that hands the list on, so in real-time mode it starts one upload of what
// waits; printing leaves Club Log alone.
void WinPrintQSLNew::markSentAndClose(const QDate& day, bool uploadToClublog) {
    QList<qint64> ids;
    ids.reserve(qsizetype(queue.size()));
    for (const QslLabels::QueueRow& r : queue)
        ids << r.id;
    if (!DBModul::MarkPaperQSLsSent(ids, day)) return;
    if (uploadToClublog && Clublog::RealTime) Clublog::NewFileUploadInit();
    close();
}
