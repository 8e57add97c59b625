// Reopening the windows that were open at the last quit.
#include "WinMain.h"

namespace {

bool logOpen() {
    return DBModul::DBase() != nullptr;
}

} // namespace

void WinMain::ReopenWindows(plistDict& d) {
    StandInWindows& w = standInWindows();
    App& app = theApp();
    if (d.GetBoolean("WinDrawerIsOpen", false))
        DisclosureDrawer->setChecked(false); // its action opens the drawer

    // A terminal: shown, numbered, its node row when the list has it, its bounds, its connect.
    auto terminal = [&](int n, const QString& suffix) {
        const int row = d.GetInteger("ClusterIndex" + suffix, 0);
        QString line = QStringLiteral("WinTerminal %1").arg(n);
        if (row <= w.clusterRows - 1) line += QStringLiteral(" row %1").arg(row);
        if (d.Exists("WinTerminal" + suffix)) line += " bounds";
        if (w.autoConnect) line += " connect";
        w.opened << line;
    };
    if (d.GetBoolean("WinTerminalIsOpen", false) && logOpen()) {
        terminal(1, QString());
        app.WinTerminalIsOpen = true;
    }
    if (logOpen())
        for (int n = 2; n <= 10; ++n)
            if (d.GetBoolean(QStringLiteral("WinTerminalIsOpen_%1").arg(n), false))
                terminal(n, QStringLiteral("_%1").arg(n));
    if (d.GetBoolean("WinTNCIsOpen", false) && logOpen()) w.opened << "WinTNC";
    if (d.GetBoolean("WinSunIsOpen", false)) w.opened << "WinSunData";
    if (d.GetBoolean("WinMapIsOpen", false)) w.opened << "WinMap";
    if (d.GetBoolean("WinGraylineIsOpen", false)) w.opened << "WinGrayline";
    if (d.GetBoolean("WinGraylineSlotIsOpen", false)) w.opened << "WinGrayLineSlot";
    if (d.GetBoolean("WinBandMapIsOpen", false)) {
        w.bandMapExists = true;
        w.bandMapVisible = true;
        w.opened << "WinBandMap";
    }
    if (d.GetBoolean("WinCWIsOpen", false)) {
        w.cwExists = true;
        w.cwVisible = EditMode->text().compare("CW", Qt::CaseInsensitive) == 0;
        app.WinCWisOpen = true;
        w.opened << (w.cwVisible ? "WinCW" : "WinCW hidden");
    }
    if (d.GetBoolean("WinWebIsOpen", false)) w.opened << "WinWeb";
    for (int n = 1; n <= 15; ++n) {
        if (!d.GetBoolean(QStringLiteral("WinAddBandmapIsOpen_%1").arg(n), false)) continue;
        const int band = d.GetInteger(QStringLiteral("WinAddBandMapBandIndex_%1").arg(n), 4);
        // A row the band pop-up does not have leaves it on its default, 20 m.
        w.opened << QStringLiteral("WinAddBandMap %1 band %2").arg(n).arg(band >= 0 && band <= 10 ? band : 4);
    }
}
