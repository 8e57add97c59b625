// The Log menu's ADIF export: what the log list shows (its selected rows, or all of them), in the
// list's order, as an ADIF file the operator names.
#include "logbook/app/WinMain.h"

#include "logbook/app/LogListModel.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "logbook/app/BandMapEntry.h"
#include "logbook/formats/ADIF.h"
#include "logbook/formats/AdifFile.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/texts/Localisations.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

int numberOf(const QString& text) {
    return int(BandMapEntry::LeadingNumber(text));
}

// One QSO from the cells of a log-list row (the log table's columns in table order). The date and
// time come from the stored UTC date-time, never from the display date.
QSO qsoOfRow(const LogListView& list, int row) {
    QSO q;
    q.dxcc = std::make_shared<Country>();
    auto cell = [&list, row](int c) { return list.cell(row, c); };
    q.Callsign = cell(3);
    q.Band = cell(4);
    q.QRG = cell(5);
    q.Mode = cell(6);
    q.rstTX = cell(7);
    q.rstRX = cell(8);
    q.QSL = cell(9);
    q.LotWQSL = cell(10);
    q.eQSL = cell(11);
    q.dxcc->DXCC = cell(12);
    q.dxcc->Zone = numberOf(cell(13));
    q.dxcc->ITU = numberOf(cell(14));
    q.dxcc->Cnt = cell(15);
    q.State = cell(16);
    q.note = cell(17);
    q.Locator = cell(18);
    q.Manager = cell(19);
    q.QSLInDate = cell(20);
    q.QSLOutDate = cell(21);
    q.DateTime = cell(22);
    q.Iota = cell(23);
    q.SatName = cell(24);
    q.SatMode = cell(25);
    q.SatRxBand = cell(26);
    q.Power = cell(27);
    q.dxcc->ADIF = numberOf(cell(28));
    q.Name = cell(29);
    q.QTH = cell(30);
    q.Prefix = cell(31);
    q.County = cell(32);
    return q;
}

} // namespace

QString WinMain::ExportFileName(const QString& myCall) {
    // A portable call ("DL/PA3XYZ/P") would otherwise name folders, and control characters have no
    // place in a name offered to the operator.
    QString name;
    for (QChar c : myCall) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            name += QLatin1Char('_');
        else
            name += c;
    }
    return name + QStringLiteral(".adif");
}

bool WinMain::menu_LogExportADIF_Action() {
    if (LogExportRunning) return true;

    const QString chosen = Notifier::current().saveFileName(
        QString(), QDir::homePath() + QLatin1Char('/') + ExportFileName(MyCall), QString());
    if (chosen.isEmpty()) return true;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    auto failed = [&path](const QString& why) {
        Beep();
        MsgBox(Localisations::T_ADIFExportFailed() + QLatin1Char('\n') + path + QLatin1Char('\n') + why);
    };

    // Written beside the target and put in place only when complete, so a failure leaves any
    // earlier file of that name as it was.
    AdifFileWriter out(path);
    if (!out.open()) {
        failed(out.errorString());
        return true;
    }
    LogExportRunning = true;
    // Exactly one empty line follows "<eoh>", whether or not the header text brings it along.
    QString head = ADIF::MakeADIFHead();
    if (!head.endsWith(QLatin1String("\r\n\r\n"))) head += QStringLiteral("\r\n");
    out.writeText(head);
    // The selection (ascending rows) is read again whenever the event loop has run, since only then
    // can it have changed; the row count is read on every pass.
    QList<int> selected = ListLog->selectedRows();
    for (int row = 0; row < ListLog->rowCountShown(); ++row) {
        if (selected.isEmpty() || std::binary_search(selected.begin(), selected.end(), row)) {
            QSO q = qsoOfRow(*ListLog, row);
            // The record ends with its own line end; one empty line follows every record.
            out.writeText(ADIF::MakeADIFQSO(q) + QStringLiteral("\r\n"));
        }
        if (row % 64 == 63) {
            DoEventsOnce();
            selected = ListLog->selectedRows();
        }
    }
    LogExportRunning = false;
    if (!out.commit()) {
        failed(out.errorString());
        return true;
    }
    ExternalActions::ShowInFinder(path);
    return true;
}
