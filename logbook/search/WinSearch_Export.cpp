// The search window's Save: the country list as text, and the result list to the clipboard, a text
// file, a new log file, an ADIF file or a SOTA file. The exports read the list and never change it
// or the log.
#include "logbook/search/WinSearch.h"

#include "common/platform/Clock.h"
#include "common/platform/ExternalActions.h"
#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/app/App.h"
#include "logbook/db/DBModul_Export.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/search/SearchExport.h"
#include "logbook/search/SearchLists.h"
#include "logbook/search/WinSave.h"
#include "logbook/texts/Localisations.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <memory>

namespace {

// The result list as the exports read it.
class ResultRows final : public SearchExport::Rows {
public:
    // Every export writes the whole result: the rest of its ids first.
    explicit ResultRows(const ResultListView& list)
        : list_(list) {
        list_.model()->whole();
    }
    int RowCount() const override { return list_.RowCount(); }
    QString Cell(int row, int column) const override { return list_.Cell(row, column); }
    SearchExport::RowRanges SelectedRows() const override {
        return SearchExport::SelectedRanges(list_.selectionModel());
    }
    void Yield() override { DoEventsOnce(); }
    bool Gone(int row) const override { return list_.model()->isGone(row); }

private:
    const ResultListView& list_;
};

// Today in the operator's date format.
QString today(const QDateTime& now) {
    return Stringfunktionen::LogDate(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// The save dialog with `name` proposed in the home folder: the chosen absolute path, or "" when
// the operator cancelled.
QString chooseFile(const QString& name) {
    const QString chosen =
        Notifier::current().saveFileName(QString(), SearchExport::ProposedPath(name), QString());
    return chosen.isEmpty() ? QString() : QFileInfo(chosen).absoluteFilePath();
}

void reportNotWritten(const QString& path, const QString& why) {
    qCWarning(lcSearch()).noquote() << "export not written:" << path << why;
    MsgBox(Localisations::Msg_Cantwrite() + QDir::toNativeSeparators(path) + QLatin1Char('\n') + why);
}

// Sets `flag` for the lifetime of the object: an export lets events in, and a second press must not
// start another one meanwhile.
class Running {
public:
    explicit Running(bool& flag)
        : flag_(flag) {
        flag_ = true;
    }
    ~Running() { flag_ = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    bool& flag_;
};

} // namespace

void WinSearch::PushSave_Action() {
    if (exporting_) return;
    const QDateTime now = Clock::now();
    QSO q;
    q.dxcc = std::make_shared<Country>();
    if (TabPanel1->currentPage() == 1) {
        SaveCountryList(PopOut->currentIndex(), now);
        return;
    }
    switch (PopOut->currentIndex()) {
    case 0:
        WinSave::Show(this, false);
        break;
    case 1:
        WinSave::Show(this, true);
        break;
    case 2:
        ExportToLogFile(q);
        break;
    case 3:
        ExportToADIF(q);
        break;
    case 4:
        ExportToSOTA();
        break;
    default:
        break;
    }
}

void WinSearch::SaveCountryList(int target, const QDateTime& now) {
    if (target != 0 && target != 1) return;
    const Running running(exporting_);
    SearchExport::CountryListHead head;
    head.today = today(now);
    head.searchFor = PopSearchfor->currentText();
    head.from = EditFromDate->text();
    head.to = EditToDate->text();
    head.mode = PopMode->currentText();
    head.band = PopBand->currentText();
    head.continent = PopContinent->currentText();
    head.power = PopPower->currentText();
    head.withQSL = PopSearchfor->currentIndex() > 0;
    head.qsl = PopQSL->currentText();
    head.count = ListSelDXCC->RowCount();
    // Every row, the selection plays no part; the count is read on every pass.
    QString text = SearchExport::CountryListHeader(head);
    for (int i = 0; i < ListSelDXCC->RowCount(); ++i) {
        text += SearchExport::CountryLine(ListSelDXCC->Cell(i, 0), ListSelDXCC->Cell(i, 1));
        if (i % 64 == 63) DoEventsOnce();
    }
    if (target == 0) {
        QGuiApplication::clipboard()->setText(text);
        Beep();
        return;
    }
    const QString path = chooseFile(QStringLiteral("Talvor.txt"));
    if (path.isEmpty()) return;
    QString error;
    if (!SearchExport::WriteText(path, text, &error)) {
        reportNotWritten(path, error);
        return;
    }
    Beep();
}

void WinSearch::SaveToText() {
    const Running running(exporting_);
    const QDateTime now = Clock::now();
    const bool csv = SaveAsCSV;
    const QString path = chooseFile(csv ? QStringLiteral("Talvor.csv") : QStringLiteral("Talvor.txt"));
    if (path.isEmpty()) return;
    ResultRows rows(*ListLog);
    QString error;
    bool written = false;
    if (csv) {
        written = SearchExport::WriteCSV(path, rows, ToSave, SearchResultModel::headings(), &error);
    } else {
        SearchExport::FixedHead head;
        head.today = today(now);
        head.searchKind = PopSearchQSO->currentText();
        head.from = EditFromDate2->text();
        head.to = EditToDate2->text();
        head.mode = PopMode2->currentText();
        head.band = PopBand2->currentText();
        head.continent = PopContinent2->currentText();
        head.count = ListLog->RowCount();
        written = SearchExport::WriteFixedWidth(path, rows, ToSave, head, &error);
    }
    if (!written) {
        reportNotWritten(path, error);
        return;
    }
    ExternalActions::ShowInFinder(path);
}

void WinSearch::SaveToClipboard() {
    const Running running(exporting_);
    ResultRows rows(*ListLog);
    QGuiApplication::clipboard()->setText(
        SearchExport::ClipboardText(rows, ToSave, SaveAsCSV, SearchResultModel::headings()));
    Beep();
}

void WinSearch::ExportToLogFile(QSO& q) {
    const Running running(exporting_);
    const std::optional<QString> file = DBModul::CreateNewDB();
    if (!file) {
        MsgBox(Localisations::Msg_NoQSOsexported());
        return;
    }
    ResultRows rows(*ListLog);
    const std::optional<qint64> written = SearchExport::WriteLogFile(*file, rows, q);
    if (!written) {
        MsgBox(Localisations::Msg_NoQSOsexported());
        return;
    }
    DBModul::MakeNewDx(*file);
    MsgBox(QString::number(*written) + QLatin1Char(' ') + Localisations::Msg_QSOssaved());
}

void WinSearch::ExportToADIF(QSO& q) {
    const Running running(exporting_);
    const QString path =
        chooseFile(SearchExport::ProposedName(AdifSettings::current().MyCall, QStringLiteral(".adif")));
    if (path.isEmpty()) return;
    ResultRows rows(*ListLog);
    QString error;
    if (!SearchExport::WriteADIF(path, rows, q, &error)) {
        reportNotWritten(path, error);
        return;
    }
    ExternalActions::ShowInFinder(path);
}

void WinSearch::ExportToSOTA() {
    const Running running(exporting_);
    const QString& myCall = AdifSettings::current().MyCall;
    const QString path = chooseFile(SearchExport::ProposedName(myCall, QStringLiteral(".csv")));
    if (path.isEmpty()) return;
    ResultRows rows(*ListLog);
    QString error;
    if (!SearchExport::WriteSOTA(path, rows, myCall, &error)) {
        reportNotWritten(path, error);
        return;
    }
    ExternalActions::ShowInFinder(path);
}
