// WinPrintQSLNew: the queue and its labels, the print and the ADIF export, and the marks.
#include "logbook/qsl/WinPrintQSLNew.h"

#include "common/platform/Clock.h"
#include "common/platform/EndWithTheLoop.h"
#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "common/platform/OwnedThread.h"
#include "logbook/app/MainWindow.h"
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
#include <QPointer>
#include <QPrinter>

#include <algorithm>

namespace {

bool askYes(const QString& text) {
    return Notifier::current().question(text, {QStringLiteral("Yes"), QStringLiteral("No")}, 0, 1) == 0;
}

// The log list's columns a due QSO is read from, in the order fromLogList takes them.
const QList<int>& dueColumns() {
    namespace C = DBModul::LogColumn;
    static const QList<int> columns{C::id,      C::datetime, C::time,    C::callsign,  C::band,
                                    C::mode,    C::rsttx,    C::qsl,     C::manager,   C::dxcc,
                                    C::satname, C::satmode,  C::satrxband, C::qrg};
    return columns;
}

// A selected row of the log list (its dueColumns() cells) as the queue reads a due QSO.
DBModul::PaperQslRow fromLogList(const QStringList& cells) {
    // Older logs hold a single NUL character for "no value".
    int next = 0;
    const auto cell = [&] {
        const QString text = cells.value(next++);
        return text == QString(QChar(0)) ? QString() : text;
    };
    DBModul::PaperQslRow q;
    q.id = cell().toLongLong();
    q.datetime = cell();
    q.time = cell();
    q.callsign = cell();
    q.band = cell();
    q.mode = cell();
    q.rsttx = cell();
    q.qsl = cell();
    q.manager = cell();
    q.dxcc = cell();
    q.satname = cell();
    q.satmode = cell();
    q.satrxband = cell();
    q.qrg = cell();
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
    // Read before the question: what the operator selected, whatever the list shows after it.
    const QList<QStringList> selected = MainWindow::SelectedLogCells(dueColumns());
    const bool selectedOnly = !selected.isEmpty() && askYes(Localisations::Msg_SendAllQSLs());
    // The question let other events run: the log may have gone meanwhile.
    if (!DBModul::DBase()) {
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        return false;
    }
    excalls = DBModul::GetExCalls();
    std::vector<DBModul::PaperQslRow> due;
    if (selectedOnly) {
        for (const QStringList& cells : selected)
            due.push_back(fromLogList(cells));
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

bool WinPrintQSLNew::writingADIF() const {
    return writingADIF_;
}

void WinPrintQSLNew::PushADIF_Action() {
    // A second press while the file is written (or another command runs) is refused; the first
    // one goes on whole.
    if (busy_) return;
    const QDate day = Clock::nowUtc().date();
    QString path;
    {
        Busy busy(busy_);
        path = Notifier::current().saveFileName(
            QString(), QDir::home().filePath(QslAdif::ProposedName(AdifSettings::current().MyCall)),
            QString());
    }
    if (path.isEmpty()) return;
    if (!adifWrite_) {
        adifWrite_ = std::make_unique<OwnedThread>(this, kAdifEndMs);
        // A quit does not delete the window: the write ends with the loop.
        EndWithTheLoop(this, [this] { adifWrite_->end(kAdifEndMs); });
    }
    const QPointer<WinPrintQSLNew> window(this);
    // The queue as it stands now is what the file holds and what is then marked sent.
    const bool started =
        adifWrite_->start([window, path, day, rows = queue, rig = rig,
                           state = ADIF::WriterState::snapshot()](const OwnedThread::Job& job) {
            QString error;
            const bool written = QslAdif::Write(path, rows, rig, state, &error, &job.stopFlag());
            return std::function<void()>([window, path, day, written, error] {
                if (!window) return;
                window->writingADIF_ = false;
                // The window's other commands still wait while the operator answers.
                struct Done {
                    QPointer<WinPrintQSLNew> window;
                    ~Done() {
                        if (window) window->busy_ = false;
                    }
                } done{window};
                if (!written) {
                    // Nothing was written, so nothing is offered to be marked.
                    MsgBox(Localisations::Msg_Cantwrite() + QDir::toNativeSeparators(path) +
                           QLatin1Char('\n') + error);
                    return;
                }
                ExternalActions::ShowInFinder(path);
                if (!askYes(Localisations::Msg_ChangeQSLstatustoSent())) return;
                window->markSentAndClose(day, true);
            });
        });
    if (!started) {
        MsgBox(Localisations::Msg_Cantwrite() + QDir::toNativeSeparators(path));
        return;
    }
    busy_ = true;
    writingADIF_ = true;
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
