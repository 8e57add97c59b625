// The Log menu's ADIF export: what the log list shows (its selected rows, or all of them), in the
// list's order, as an ADIF file the operator names. The file is written off the window's thread,
// from the log read on a connection of the export's own.
#include "logbook/app/WinMain.h"

#include "logbook/app/LogListModel.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "logbook/db/DBModul.h"
#include "logbook/imports/ExportRun.h"
#include "logbook/search/SearchExport.h"
#include "logbook/texts/Localisations.h"

#include <QFileInfo>
#include <QPointer>

#include <memory>

namespace {

// The log list as the export takes it when asked: the select behind a list read from the log as it
// is shown, or the list's own rows.
Imports::Source logListSource(const LogListView& list) {
    Imports::Source source;
    const LogListModel* model = list.listModel();
    source.rowCount = model->RowCount();
    source.selected = SearchExport::SelectedRanges(list.selectionModel());
    const DBModul::LazyRows* lazy = model->Lazy();
    const DBModul::LogDatabase* db = DBModul::DBase();
    if (lazy && lazy->Select() && db) {
        source.logFile = db->file();
        source.select = *lazy->Select();
        return source;
    }
    source.cell = [rows = model->OwnRows()](int row, int column) {
        return row >= 0 && std::size_t(row) < rows->size() ? (*rows)[std::size_t(row)].cell(column).toString()
                                                           : QString();
    };
    return source;
}

} // namespace

QString WinMain_LogFile::ExportFileName(const QString& myCall) {
    return SearchExport::ProposedName(myCall, QStringLiteral(".adif"));
}

bool WinMain_LogFile::menu_LogExportADIF_Action() {
    // One export at a time: the first one goes on whole.
    if (LogExportRunning) {
        Beep();
        return true;
    }

    const QString chosen = Notifier::current().saveFileName(
        QString(), SearchExport::ProposedPath(ExportFileName(w().MyCall)), QString());
    if (chosen.isEmpty()) return true;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    auto failed = [path](const QString& why) {
        Beep();
        MsgBox(Localisations::T_ADIFExportFailed() + QLatin1Char('\n') + path + QLatin1Char('\n') + why);
    };

    if (!LogExport) LogExport = new Imports::ExportRun(&w());
    const QPointer<WinMain> window(&w());
    const bool started = LogExport->start(
        path, logListSource(*ListLog),
        [path, state = ADIF::WriterState::snapshot()](SearchExport::Rows& rows, QString* error) {
            QSO q;
            q.dxcc = std::make_shared<Country>();
            return SearchExport::WriteADIF(path, rows, q, state, error);
        },
        [window, path, failed](bool written, const QString& error) {
            if (!window) return;
            window->LogExportRunning = false;
            if (!written) {
                failed(error);
                return;
            }
            ExternalActions::ShowInFinder(path);
        });
    if (!started) {
        failed(QStringLiteral("no thread for the export"));
        return true;
    }
    LogExportRunning = true;
    return true;
}
