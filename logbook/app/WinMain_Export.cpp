// The Log menu's ADIF export: what the log list shows (its selected rows, or all of them), in the
// list's order, as an ADIF file the operator names.
#include "logbook/app/WinMain.h"

#include "logbook/app/LogListModel.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "logbook/search/SearchExport.h"
#include "logbook/texts/Localisations.h"

#include <QFileInfo>

#include <memory>

namespace {

// The log list as the export reads it.
class LogListRows final : public SearchExport::Rows {
public:
    explicit LogListRows(const LogListView& list)
        : list_(list) {}
    int RowCount() const override { return list_.rowCountShown(); }
    QString Cell(int row, int column) const override { return list_.cell(row, column); }
    SearchExport::RowRanges SelectedRows() const override {
        return SearchExport::SelectedRanges(list_.selectionModel());
    }
    void Yield() override { DoEventsOnce(); }

private:
    const LogListView& list_;
};

} // namespace

QString WinMain_LogFile::ExportFileName(const QString& myCall) {
    return SearchExport::ProposedName(myCall, QStringLiteral(".adif"));
}

bool WinMain_LogFile::menu_LogExportADIF_Action() {
    if (LogExportRunning) return true;

    const QString chosen = Notifier::current().saveFileName(
        QString(), SearchExport::ProposedPath(ExportFileName(w().MyCall)), QString());
    if (chosen.isEmpty()) return true;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    auto failed = [&path](const QString& why) {
        Beep();
        MsgBox(Localisations::T_ADIFExportFailed() + QLatin1Char('\n') + path + QLatin1Char('\n') + why);
    };

    // Written beside the target and put in place only when complete, so a failure leaves any
    // earlier file of that name as it was.
    LogExportRunning = true;
    LogListRows rows(*ListLog);
    QSO q;
    q.dxcc = std::make_shared<Country>();
    QString error;
    const bool written = SearchExport::WriteADIF(path, rows, q, &error);
    LogExportRunning = false;
    if (!written) {
        failed(error);
        return true;
    }
    ExternalActions::ShowInFinder(path);
    return true;
}
