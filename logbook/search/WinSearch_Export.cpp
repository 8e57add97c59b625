// The search window's Save: the country list as text, and the result list to the clipboard, a text
// file, a new log file, an ADIF file or a SOTA file. The exports read the list and never change it
// or the log. What grows with the result is done off the window's thread, from the result as it
// stood when Save was pressed: the text, ADIF and SOTA files whole, the clipboard's text, and the
// rows a new log file takes (that file itself is written on the window's thread, in one
// transaction, as the open log's Club Log state of each row is read there).
#include "logbook/search/WinSearch.h"

#include "common/platform/Clock.h"
#include "common/platform/ExternalActions.h"
#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/app/App.h"
#include "logbook/db/DBModul_Export.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/imports/ExportRun.h"
#include "logbook/search/SearchExport.h"
#include "logbook/search/SearchLists.h"
#include "logbook/search/WinSave.h"
#include "logbook/texts/Localisations.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <memory>

namespace {

// The result as a file export takes it: the whole result, its ids (and the log they belong to) or
// its rows kept whole, with the rows selected.
Imports::Source resultSource(const ResultListView& list) {
    SearchResultModel* model = list.model();
    model->whole();
    Imports::Source source;
    source.rowCount = model->rowCount();
    source.selected = SearchExport::SelectedRanges(list.selectionModel());
    if (model->readsById()) {
        source.logFile = model->logFile();
        source.ids = model->idsCopy();
        return source;
    }
    source.cell = [rows = model->rowsCopy()](int row, int column) {
        return row >= 0 && std::size_t(row) < rows->size() ? (*rows)[std::size_t(row)].cell(column)
                                                           : QString();
    };
    return source;
}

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

} // namespace

bool WinSearch::Exporting() const {
    return export_ && export_->running();
}

void WinSearch::PushSave_Action() {
    // One export at a time: the first one goes on whole.
    if (Exporting()) {
        Beep();
        return;
    }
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
        ExportToADIF();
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
    // Every row, the selection plays no part; a few hundred countries at most.
    QString text = SearchExport::CountryListHeader(head);
    for (int i = 0; i < ListSelDXCC->RowCount(); ++i)
        text += SearchExport::CountryLine(ListSelDXCC->Cell(i, 0), ListSelDXCC->Cell(i, 1));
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
    if (Exporting()) {
        Beep();
        return;
    }
    const QDateTime now = Clock::now();
    const bool csv = SaveAsCSV;
    const QString path = chooseFile(csv ? QStringLiteral("Talvor.csv") : QStringLiteral("Talvor.txt"));
    if (path.isEmpty()) return;
    Imports::Source source = resultSource(*ListLog);
    Write write;
    if (csv) {
        write = [path, chosen = ToSave](SearchExport::Rows& rows, QString* error) {
            return SearchExport::WriteCSV(path, rows, chosen, SearchResultModel::headings(), error);
        };
    } else {
        SearchExport::FixedHead head;
        head.today = today(now);
        head.searchKind = PopSearchQSO->currentText();
        head.from = EditFromDate2->text();
        head.to = EditToDate2->text();
        head.mode = PopMode2->currentText();
        head.band = PopBand2->currentText();
        head.continent = PopContinent2->currentText();
        head.count = source.rowCount;
        write = [path, chosen = ToSave, head](SearchExport::Rows& rows, QString* error) {
            return SearchExport::WriteFixedWidth(path, rows, chosen, head, error);
        };
    }
    exportFile(path, std::move(source), std::move(write));
}

void WinSearch::SaveToClipboard() {
    if (Exporting()) {
        Beep();
        return;
    }
    // The text is made off the window's thread; the clipboard takes it on the window's.
    auto text = std::make_shared<QString>();
    exportFile(
        QString(), resultSource(*ListLog),
        [text, chosen = ToSave, csv = SaveAsCSV](SearchExport::Rows& rows, QString*) {
            *text = SearchExport::ClipboardText(rows, chosen, csv, SearchResultModel::headings());
            return !rows.Stopping();
        },
        [text](const QString&) {
            QGuiApplication::clipboard()->setText(*text);
            Beep();
        });
}

void WinSearch::ExportToLogFile(QSO& q) {
    const std::optional<QString> file = DBModul::CreateNewDB();
    if (!file) {
        MsgBox(Localisations::Msg_NoQSOsexported());
        return;
    }
    // The rows are taken off the window's thread; the new file is written on the window's, in one
    // transaction, as the Club Log state of each is read from the open log.
    auto taken = std::make_shared<SearchExport::TakenRows>();
    exportFile(
        *file, resultSource(*ListLog),
        [taken](SearchExport::Rows& rows, QString*) {
            *taken = SearchExport::TakeRows(rows);
            return !rows.Stopping();
        },
        [taken, q, file = *file](const QString&) mutable {
            const std::optional<qint64> written = SearchExport::WriteLogFile(file, *taken, q);
            if (!written) {
                MsgBox(Localisations::Msg_NoQSOsexported());
                return;
            }
            DBModul::MakeNewDx(file);
            MsgBox(QString::number(*written) + QLatin1Char(' ') + Localisations::Msg_QSOssaved());
        });
}

void WinSearch::ExportToADIF() {
    const QString path =
        chooseFile(SearchExport::ProposedName(AdifSettings::current().MyCall, QStringLiteral(".adif")));
    if (path.isEmpty()) return;
    exportFile(path, resultSource(*ListLog),
               [path, state = ADIF::WriterState::snapshot()](SearchExport::Rows& rows, QString* error) {
                   QSO q;
                   q.dxcc = std::make_shared<Country>();
                   return SearchExport::WriteADIF(path, rows, q, state, error);
               });
}

void WinSearch::ExportToSOTA() {
    const QString myCall = AdifSettings::current().MyCall;
    const QString path = chooseFile(SearchExport::ProposedName(myCall, QStringLiteral(".csv")));
    if (path.isEmpty()) return;
    exportFile(path, resultSource(*ListLog), [path, myCall](SearchExport::Rows& rows, QString* error) {
        return SearchExport::WriteSOTA(path, rows, myCall, error);
    });
}

void WinSearch::exportFile(const QString& path, Imports::Source source, Write write, Written written) {
    // The export belongs to the program, not to the window: closing the window lets it end whole
    // (the quit stops it, within its bound).
    auto* run = new Imports::ExportRun(QCoreApplication::instance());
    run->setDeleteWhenDone(true);
    if (!written) written = [](const QString& done) { ExternalActions::ShowInFinder(done); };
    const bool started = run->start(path, std::move(source), std::move(write),
                                    [path, written = std::move(written)](bool ok, const QString& error) {
                                        if (!ok) {
                                            reportNotWritten(path, error);
                                            return;
                                        }
                                        written(path);
                                    });
    if (!started) {
        delete run;
        reportNotWritten(path, QStringLiteral("no thread for the export"));
        return;
    }
    export_ = run;
}
