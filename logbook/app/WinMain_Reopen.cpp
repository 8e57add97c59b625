// Reopening the windows that were open at the last quit.
#include "logbook/app/WinMain.h"

#include "common/platform/Paths.h"
#include "common/platform/ProgramQuit.h"
#include "common/prefs/plist.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/WinAddBandMap.h"
#include "logbook/cluster/WinTNC.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/operating/WinCW.h"

#include <QComboBox>

namespace {

bool logOpen() {
    return DBModul::DBase() != nullptr;
}

} // namespace

void WinMain_Frame::reopenLogWindows(plistDict& d, bool byItself) {
    const auto quitCame = [] { return ProgramQuit::isComing(); };
    // A terminal: opened, numbered, its node row when the list has it, its bounds, its connect. It
    // joins the program's open terminals, so the next quit writes its flag again and a terminal
    // opened later does not take its number.
    if (d.GetBoolean("WinTerminalIsOpen", false) && !quitCame()) WinTerminal::OpenNumbered(1, &d, byItself);
    for (int n = 2; n <= 10; ++n)
        if (d.GetBoolean(QStringLiteral("WinTerminalIsOpen_%1").arg(n), false) && !quitCame())
            WinTerminal::OpenNumbered(n, &d, byItself);
    if (d.GetBoolean("WinTNCIsOpen", false) && !quitCame()) {
        if (byItself)
            WinTNC::Show(true);
        else
            Windows::Show(QStringLiteral("WinTNC"));
    }
}

void WinMain_Frame::ReopenLogWindowsLeftClosed() {
    // Only the first log of the run, and not for a program that is ending: its quit keeps them
    // remembered as they were.
    if (!logWindowsLeftClosed_ || !logOpen() || ProgramQuit::isComing()) return;
    logWindowsLeftClosed_ = false;
    // The operator works in the main window by now: they come up without taking the keyboard.
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    reopenLogWindows(*prefs.root, true);
}

void WinMain_Frame::ReopenWindows(plistDict& d) {
    // A window opening can turn the event loop (a terminal's node, a message): a quit that comes
    // meanwhile opens no further window for the program that is ending.
    const auto quitCame = [] { return ProgramQuit::isComing(); };
    if (d.GetBoolean("WinDrawerIsOpen", false))
        DisclosureDrawer->setChecked(false); // its action opens the drawer

    // Without a log open yet the windows that need it wait for the start's first log to open
    // (ReopenLogWindowsLeftClosed); a quit before that keeps them remembered for the next start.
    logWindowsLeftClosed_ = !logOpen();
    if (logOpen()) reopenLogWindows(d, false);

    // The other windows; each answers whether it is open from its instance once shown.
    auto open = [&](const char* key, const char* window) {
        if (d.GetBoolean(QLatin1String(key), false) && !quitCame()) Windows::Show(QLatin1String(window));
    };
    open("WinSunIsOpen", "WinSunData");
    open("WinMapIsOpen", "WinMap");
    open("WinGraylineIsOpen", "WinGrayline");
    open("WinGraylineSlotIsOpen", "WinGrayLineSlot");
    open("WinBandMapIsOpen", "WinBandMap");
    if (quitCame()) return;
    if (d.GetBoolean("WinCWIsOpen", false)) {
        // Shown, then hidden again outside CW; the window stays open and keeps its flag.
        Windows::Show(QStringLiteral("WinCW"));
        if (WinCW* cw = WinCW::IfOpen(); cw && EditMode->text().compare("CW", Qt::CaseInsensitive) != 0)
            cw->Show(false);
    }
    open("WinWebIsOpen", "WinWeb");
    for (int n = 1; n <= 15; ++n) {
        if (!d.GetBoolean(QStringLiteral("WinAddBandmapIsOpen_%1").arg(n), false) || quitCame()) continue;
        WinAddBandMap& map = WinAddBandMap::Create();
        const QString record = QStringLiteral("WinAddBandmap_%1").arg(n);
        d.GetWindow(record, &map);
        // A row the band pop-up does not have leaves it on its default, 20 m.
        const int band = d.GetInteger(QStringLiteral("WinAddBandMapBandIndex_%1").arg(n), 4);
        map.PopBand->setCurrentIndex(band >= 0 && band <= 10 ? band : 4);
        // 20 m is the pop-up's first choice already: its stored resolution is still taken.
        if (map.PopBand->currentIndex() == 4) map.PopBand_Change();
        map.show();
    }
}
