/*
 * Checks the application's menu from two sides: which items are enabled for a given state, and
 * what a chosen item does. The enabling tests fill a state by hand and compare the resulting map,
 * with no window needed. The command tests build the application in a fixture, run items by name
 * and index through it, and then read the list of recorded window requests, the notifier's
 * messages, or the controls and windows themselves. That list and several other values are shared
 * and outlive a single step, so tests clear them before a step whose calls they compare exactly.
 */
#include "logbook/app/tests/AppTest.h"
#include "logbook/app/tests/OpenedWindows.h"

#include "common/prefs/plist.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/WinAddBandMap.h"
#include "logbook/db/DBModul.h"

#include <QComboBox>
#include "logbook/cluster/WinTerminal.h"

#include <QComboBox>
#include <QLineEdit>
#include "logbook/maps/WinSunDataVHF.h"
#include "logbook/online/LookupViews.h"
#include "logbook/operating/FLdigi.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

namespace {

// The enabled state of every item of one enabling pass, "name" or "name#index".
std::map<QString, bool> enabling(const App::MenuState& s) {
    // Flattens the pass into one map, so that a test can look up an item by a single key. An index
    // below zero marks an item that stands alone and keeps its plain name; memory 3 of the CW
    // keyer becomes "CWSendMemory#3".
    std::map<QString, bool> out;
    for (const App::ItemState& i : App::MenuEnabling(s))
        out[i.index < 0 ? i.name : i.name + "#" + QString::number(i.index)] = i.enabled;
    return out;
}

// Counts the enabled items whose key begins with the prefix. A prefix that ends in "#" takes in
// only the numbered items of a group.
int countEnabled(const std::map<QString, bool>& m, const QString& prefix) {
    int n = 0;
    for (const auto& [name, on] : m)
        n += name.startsWith(prefix) && on;
    return n;
}

} // namespace

TEST(AppMenuEnabling, MainWindowClosedLeavesEveryItemButAddDataAtItsBase) {
    // The flag for the main window is left at its default while nearly everything else is switched
    // on, so a rule that forgot to ask for the main window would show up as an extra enabled item.
    App::MenuState s; // everything that could enable an item, but the main window is closed
    s.addresses = 3;
    s.cartellePresent = s.terminalOpen = s.rttyOpen = s.k3Connected = s.bothTrxVisible = true;
    s.editMode = "CW";
    s.cwInterface = 1;
    s.trxType = s.trxType2 = 1;
    const auto m = enabling(s);
    // The size pins how many items one pass reports; an item added to the pass or taken out of it
    // changes this number.
    EXPECT_EQ(m.size(), 41u);
    EXPECT_FALSE(m.at("QSOAdddatatolog"));
    EXPECT_TRUE(m.at("Window_Telnet_DXCluster_New"));
    int on = 0;
    for (const auto& [name, enabled] : m)
        on += enabled;
    // The new telnet window's item, checked above, accounts for the one enabled item, so a total
    // of 1 means the other 40 are disabled without naming them.
    EXPECT_EQ(on, 1);
}

// Each case switches on a few fields over an open main window and checks the items that depend on
// them. The pairs of cases show where a rule turns: with CW and interface 2, transceiver type 14
// enables the memories and type 5 does not, while the abort item is enabled in both. The mode
// counts in either letter case, "cw" as well as "CW".
TEST(AppMenuEnabling, RulesFollowTheStateTheyRead) {
    App::MenuState base;
    base.mainOpen = true;
    struct Case {
        const char* what;
        std::function<void(App::MenuState&)> set;
        // Only the items listed are compared; the others may have any state in that case.
        std::map<QString, bool> expect;
    } cases[] = {
        {"drawer open, empty list",
         [](App::MenuState& s) { s.drawerOpen = true; },
         {{"QSOAdddatatolog", true}, {"QSO_Add_Data2AB", false}, {"QSL_AddAddressToPrinter", false}}},
        {"look-up window with a row",
         [](App::MenuState& s) { s.htmlOpen = true, s.htmlRows = 1; },
         {{"QSOAdddatatolog", true}, {"QSO_Add_Data2AB", true}, {"QSL_AddAddressToPrinter", true}}},
        {"packet-radio terminal only",
         [](App::MenuState& s) { s.tncOpen = true; },
         {{"WindowsDXAnnouncements", true},
          {"Window_Talks", true},
          {"ClusterCommandMacro#1", false},
          {"Window_Telnet_DXCluster_New", false}}},
        {"telnet terminal",
         [](App::MenuState& s) { s.terminalOpen = true; },
         {{"ClusterCommandMacro#8", true}, {"Window_Telnet_DXCluster_New", true}}},
        {"cw with the K3 keyer on a K3",
         [](App::MenuState& s) { s.editMode = "cw", s.cwInterface = 2, s.trxType = 14; },
         {{"CWSendMemory#1", true}, {"CWAbort", true}}},
        {"cw with the K3 keyer on another rig",
         [](App::MenuState& s) { s.editMode = "CW", s.cwInterface = 2, s.trxType = 5; },
         {{"CWSendMemory#1", false}, {"CWAbort", true}}},
        {"cw without keyer",
         [](App::MenuState& s) { s.editMode = "CW"; },
         {{"CWSendMemory#3", false}, {"CWAbort", true}}},
        {"transceiver 1 through the router",
         [](App::MenuState& s) { s.trxType = 3, s.useMKforTRX = true; },
         {{"TRCVR_DisconnectTX1", false}, {"TRCVR_DisconnectTX2", false}}},
        {"both transceivers",
         [](App::MenuState& s) { s.trxType = 3, s.trxType2 = 4, s.bothTrxVisible = true; },
         {{"TRCVR_DisconnectTX1", true}, {"TRCVR_DisconnectTX2", true}, {"TransceiverUseTRX2", true}}},
        {"stored addresses and the editor",
         [](App::MenuState& s) { s.addresses = 1, s.cartellePresent = true; },
         {{"QSL_PrintStoredAddresses", true}, {"FileRunCartelle", true}, {"QSOAdddatatolog", false}}},
        {"K3 answered", [](App::MenuState& s) { s.k3Connected = true; }, {{"Transceiver_K3", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that what one case switches on cannot help the next one
        // pass.
        App::MenuState s = base;
        c.set(s);
        const auto m = enabling(s);
        // The lookup throws for a key that the pass did not report, so a misspelt or renamed item
        // fails the test instead of passing as disabled.
        for (const auto& [name, on] : c.expect)
            EXPECT_EQ(m.at(name), on) << name.toStdString();
    }
    // CW keyer and digital-mode window at once: neither rule shuts the other out, and all eight
    // memories of both groups are enabled.
    App::MenuState both = base;
    both.editMode = "CW";
    both.cwInterface = 3;
    both.rttyOpen = true;
    const auto m = enabling(both);
    EXPECT_EQ(countEnabled(m, "CWSendMemory#"), 8);
    EXPECT_EQ(countEnabled(m, "Digi_Send_Memory#"), 8);
    EXPECT_TRUE(m.at("DigiMenu_Abort"));
}

// Here the application gathers the state itself from the windows that are open and writes the
// result to the menu bar. The pass runs again after each change of the windows, and the last one
// shows that it also disables an item that an earlier pass had enabled.
TEST(AppMenuEnabling, ThePassSetsTheItemsOfTheMenuBar) {
    AppFixture f;
    f.app.Event_EnableMenuItems();
    EXPECT_FALSE(f.bar.isEnabled("QSOAdddatatolog"));
    Windows::Show("WinHTML");
    f.app.Event_EnableMenuItems();
    EXPECT_TRUE(f.bar.isEnabled("QSOAdddatatolog"));
    Windows::Close("WinHTML");
    f.app.Event_EnableMenuItems();
    EXPECT_FALSE(f.bar.isEnabled("QSOAdddatatolog"));
}

TEST(AppMenuCommands, EveryHandlerIsReachedByItsItemName) {
    AppFixture f;
    // Goes from the handlers to the menu bar: a handler registered under a name that no item bears
    // could never be chosen. The bar's search gives a negative position for an unknown name.
    for (const QString& name : f.app.menuHandlerNames()) {
        if (name == "FileQuit" || name == "FileAbout") continue; // their own tests
        EXPECT_TRUE(f.bar.find(name) >= 0) << name.toStdString() << " is no item of the menu bar";
        EXPECT_TRUE(f.app.hasMenuHandler(name));
    }
    // The other direction: for a name without a handler the command does nothing but report false,
    // which leaves it open to others.
    EXPECT_FALSE(f.app.hasMenuHandler("LogOpenLog"));
    EXPECT_FALSE(f.app.menuAction("LogOpenLog", -1));

    // Each item must make exactly one window request. The result is a separate matter: false
    // beside a recorded request, as for "WindowsSearch", means that the handler ran and still
    // reported the command as unhandled.
    struct Case {
        const char* item;
        const char* request;
        bool result;
    } cases[] = {
        {"WindowsSearch", "show:WinSearch", false},
        {"QSLPaperQSLPrint", "show:WinPrintQSLNew", false},
        {"FilePreferences", "modal:WinConfig", false},
        {"WindowIota", "show:WinIota", true},
        {"Menu_WindowSPPA", "show:WinSPPA", true},
        {"Colors", "show:WinColors", true},
        {"WindowGraylineMap", "show:WinMap", true},
        {"QSL_PrintStoredAddresses", "show:WinPrintAddressLabel", true},
        {"WindowBandmap", "show:WinBandMap", true},
        {"WindowSunDataPic", "show:WinSunDataPic", true},
    };
    for (const Case& c : cases) {
        // Emptied for each case, since the comparison below is with the whole list and a leftover
        // request would fail it.
        askedCalls().clear();
        EXPECT_EQ(f.app.menuAction(c.item, -1), c.result) << c.item;
        EXPECT_EQ(askedCalls(), QStringList{c.request}) << c.item;
    }
}

TEST(AppMenuCommands, CheckMarkItemsFlip) {
    AppFixture f;
    for (const char* item :
         {"Menu_Log_ClearAfterQSY", "QSO_ShowWebpage", "QSOMenu_QSO_Add2Log", "QSO_Auto_Add_Data2AB",
          "TransceiverAutoToggleTRX", "MapsAutoGoogleMaps", "MapsAutoGoogleEarth"}) {
        // The starting state is read, not assumed, so the test holds whatever an item's default
        // is; the second choice must bring back exactly this state.
        const bool before = f.bar.isChecked(item);
        EXPECT_TRUE(f.app.menuAction(item, -1));
        EXPECT_NE(f.bar.isChecked(item), before) << item;
        f.app.menuAction(item, -1);
        EXPECT_EQ(f.bar.isChecked(item), before) << item;
    }
}

TEST(AppMenuCommands, FldigiLogCheckFollowsItsCheckMark) {
    AppFixture f;
    const auto w = MainWindowKit::Open();
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    // The timer stands for the log check: active while the item is checked, stopped when it is
    // not, and repeating rather than firing once.
    const QTimer* check = MainWindowKit::Control<QTimer>(*w, "TimerCheckFlDigiLog");
    f.app.menuAction("Menu_DigiMenu_Fldigi_AutoCheckLog", -1);
    EXPECT_TRUE(check->isActive());
    EXPECT_FALSE(check->isSingleShot());
    f.app.menuAction("Menu_DigiMenu_Fldigi_AutoCheckLog", -1);
    EXPECT_FALSE(check->isActive());
    // An entry is already waiting, to show that the command adds its two requests behind it and
    // does not replace the queue.
    FLdigi::FldigiCommand = QStringList{"SetQRG,14000"};
    f.app.menuAction("Menu_DigiFldigi", -1);
    EXPECT_EQ(FLdigi::FldigiCommand, (QStringList{"SetQRG,14000", "AskForMode", "AskForCall"}));
    // The queue belongs to no fixture, so what is left in it would reach later tests.
    FLdigi::FldigiCommand.clear();
    // The application lets go of the window before the test ends, because the window is declared
    // after the fixture and is destroyed first; otherwise the application would still hold a
    // pointer to it.
    f.app.AdoptMainWindow(nullptr);
}

TEST(AppMenuCommands, UsingATransceiverSwapsTheFormOnlyWhenItChanges) {
    AppFixture f;
    const auto w = MainWindowKit::Open();
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    auto* trx1 = MainWindowKit::Control<QToolButton>(*w, "BevelTRX1");
    auto* trx2 = MainWindowKit::Control<QToolButton>(*w, "BevelTRX2");
    auto* qrg = MainWindowKit::Control<QLineEdit>(*w, "EditQRG");
    auto* mode = MainWindowKit::Control<QLineEdit>(*w, "EditMode");
    auto* trx2Qrg = MainWindowKit::Control<QLabel>(*w, "StaticTRX2QRG");
    // A button that is not checkable ignores being checked, so this has to come before the states
    // are set.
    trx1->setCheckable(true);
    trx2->setCheckable(true);
    trx1->setChecked(true);
    trx2->setChecked(false);
    qrg->setText("14025.0");
    mode->setText("CW");
    trx2Qrg->setText("7030.0 kHz");
    MainWindowKit::Control<QLabel>(*w, "StaticTRX2Mode")->setText("RTTY");
    // Transceiver 1 is already in use, so nothing may move: the form keeps 14025.0.
    f.app.menuAction("TransceiverUseTRX1", -1);
    EXPECT_EQ(qrg->text(), "14025.0");
    f.app.menuAction("TransceiverUseTRX2", -1);
    // The repeated choice is the point: the first one swaps, the second must not. A second swap
    // would put 14025.0 and CW back into the form.
    f.app.menuAction("TransceiverUseTRX2", -1);
    EXPECT_EQ(qrg->text(), "7030.0");
    EXPECT_EQ(mode->text(), "RTTY");
    // The swap goes both ways. The label's "7030.0 kHz" lost its unit on the way into the field,
    // and the field's "14025.0" gained it on the way into the label.
    EXPECT_EQ(trx2Qrg->text(), "14025.0 kHz");
    EXPECT_TRUE(trx2->isChecked());
    EXPECT_FALSE(trx1->isChecked());
    f.app.AdoptMainWindow(nullptr);
}

TEST(AppMenuCommands, DigiCommandsNeedTheDigitalModeWindow) {
    AppFixture f;
    f.app.menuAction("Digi_Send_Memory", 3);
    f.app.menuAction("DigiMenu_Abort", -1);
    EXPECT_TRUE(askedCalls().isEmpty());
    Windows::Show(QStringLiteral("WinRTTY"));
    // Drops whatever showing the window recorded, so that the list below holds only the two
    // commands, with the index 3 passed on as it was given.
    askedCalls().clear();
    f.app.menuAction("Digi_Send_Memory", 3);
    f.app.menuAction("DigiMenu_Abort", -1);
    EXPECT_EQ(askedCalls(), (QStringList{"WinRTTY.SendMemory 3", "WinRTTY.CancelTX"}));
}

TEST(AppMenuCommands, TelnetWindowsTakeTheLowestFreeNumberAndItsStoredNode) {
    AppFixture f;
    // No log: the terminal says so, nothing is numbered and the flag stays off.
    f.app.menuAction("WindowsTelnetCluster", -1);
    EXPECT_EQ(f.notifier->messages, QStringList{"There is no open Log file!"});
    EXPECT_FALSE(f.app.WinTerminalIsOpen);
    EXPECT_TRUE(WinTerminal::Open().isEmpty());

    DBModul::SetDBase(f.xdg.path("Log.rsd")); // a log is open from here on
    {
        // The settings are saved before the first terminal opens, because a terminal picks its
        // node as it opens. Terminal 1 uses the key without a number, terminal 2 the one that ends
        // in "_2".
        plist p(f.prefsPath());
        p.root->child("Cluster")->SetString("0", "One#one.example#7300");
        p.root->child("Cluster")->SetString("1", "Two#two.example#7300");
        p.root->SetInteger("ClusterIndex_2", 2);
        p.root->SetInteger("ClusterIndex", 7); // beyond the node list: the window's own choice stays
        p.Save();
    }
    f.app.menuAction("WindowsTelnetCluster", -1);
    ASSERT_TRUE(f.app.WinTerminalIsOpen);
    f.app.menuAction("Window_Telnet_DXCluster_New", -1);
    f.app.menuAction("Window_Telnet_DXCluster_New", -1);
    QList<WinTerminal*> t = WinTerminal::Open();
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[0]->myindex, 1);
    EXPECT_EQ(t[0]->PopCluster->currentIndex(), 0);
    EXPECT_EQ(t[1]->myindex, 2);
    EXPECT_EQ(t[1]->PopCluster->currentIndex(), 2);
    EXPECT_EQ(t[2]->myindex, 3);
    // The list was copied before this, so its second entry must not be used from here on; the
    // later lines use only the first and the third.
    t[1]->close(); // window 2 closes
    f.app.menuAction("Window_Telnet_DXCluster_New", -1);
    // The list keeps the order of opening, not of the numbers: the new terminal stands last
    // although it took the freed number 2 while 3 is still open. With 1, 2 and 3 taken, the next
    // one gets 4.
    EXPECT_EQ(WinTerminal::Open().last()->myindex, 2);
    f.app.menuAction("Window_Telnet_DXCluster_New", -1);
    EXPECT_EQ(WinTerminal::Open().last()->myindex, 4);

    // Macros go to window 1 only; the editor opens on window 1, else on the packet terminal, else alone.
    for (WinTerminal* w : WinTerminal::Open())
        w->Macro[5] = w->Macro[6] = QStringLiteral("sh/dx ");
    // Every terminal was given the same text, so only the number can decide which of them receives
    // it. The trailing space must survive, and the text lands in the command field.
    f.app.menuAction("ClusterCommandMacro", 5);
    EXPECT_EQ(t[0]->EditCmd->text(), "sh/dx ");
    EXPECT_EQ(t[2]->EditCmd->text(), "");
    // The packet-radio terminal finds its port through the main window.
    const auto w = MainWindowKit::Open();
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    {
        // The packet terminal lives for this block only; its end is what records "close:WinTNC"
        // between the editor requests.
        OpenTnc packet;
        ASSERT_TRUE(packet.isOpen());
        askedCalls().clear();
        f.app.menuAction("ClusterCommandEditMacros", -1);
        t[0]->close(); // window 1 closes; the others stay
        // Terminal 1 is gone, and the packet terminal being open does not send the macro to
        // another telnet terminal.
        f.app.menuAction("ClusterCommandMacro", 6);
        f.app.menuAction("ClusterCommandEditMacros", -1);
    }
    f.app.menuAction("ClusterCommandEditMacros", -1);
    for (const WinTerminal* other : WinTerminal::Open())
        EXPECT_EQ(other->EditCmd->text(), "") << "no terminal 1 open: no macro, for none of the others";
    // The order tells the three choices apart: a sheet on terminal 1, a sheet on the packet
    // terminal once terminal 1 is closed, and after the packet terminal has closed too, a window
    // of its own, although other telnet terminals are still open.
    EXPECT_EQ(askedCalls(), (QStringList{"sheet:WinDxMacro:WinTerminal", "sheet:WinDxMacro:WinTNC",
                                         "close:WinTNC", "modal:WinDxMacro"}));
    f.app.AdoptMainWindow(nullptr);
    // The open log is not part of the fixture, so it is closed here for the tests that follow.
    DBModul::ClearDBase();
}

TEST(AppMenuCommands, BandMapsAndSolarBanners) {
    AppFixture f;
    f.app.menuAction("AdditionalBandMapsm", 4);
    f.app.menuAction("AdditionalBandMapsm", 4);
    f.app.menuAction("AdditionalBandMapsm", 0);
    // Choosing the same band twice opens two windows; there is no search for one already open. The
    // band held by a window is the menu index plus one: index 4 gives 5 and index 0 gives 1.
    ASSERT_EQ(WinAddBandMap::all().size(), 3u);
    EXPECT_EQ(WinAddBandMap::all()[0]->active_xBand, 5);
    EXPECT_EQ(WinAddBandMap::all()[1]->active_xBand, 5);
    EXPECT_EQ(WinAddBandMap::all()[2]->active_xBand, 1);

    // The solar windows that open here would fetch their pictures from this host: a closed port
    // of the loopback address.
    f.app.SolarBannerHost = "127.0.0.1:9";
    // Without a network the first item is refused with a message and the picture window still
    // opens, so exactly one message and one request are expected.
    f.app.networkAvailable = [] { return false; };
    askedCalls().clear();
    f.app.menuAction("WindowSunData", -1);
    f.app.menuAction("WindowSunDataPic", -1);
    EXPECT_EQ(f.notifier->messages, QStringList{"Internet connection required!"});
    EXPECT_EQ(askedCalls(), QStringList{"show:WinSunDataPic"});

    askedCalls().clear();
    f.app.menuAction("Menu_SolarTerrestrialDataVHFNOAA", -1);
    // The host set above must appear in both the link and the picture address. This first choice
    // adds no station to the address; the next two differ from it only by the "kindex" they
    // append.
    EXPECT_EQ(WinSunDataVHF::link,
              "<a href=\"http://127.0.0.1:9/solar.html\" title=\"Click to add Solar-Terrestrial Data to your "
              "website!\"><img src=\"http://127.0.0.1:9/solar101vhf.php\"></a>");
    f.app.menuAction("Menu_SolarTerrestrialDataVHFTromso", -1);
    // The closing quote in the pattern makes sure that nothing follows the station's name in the
    // picture's address.
    EXPECT_TRUE(WinSunDataVHF::link.contains("solar101vhf.php?kindex=tromso\""));
    f.app.menuAction("Menu_SolarTerrestrialDataVHFDombas", -1);
    EXPECT_TRUE(WinSunDataVHF::link.contains("?kindex=dombas"));
    EXPECT_EQ(askedCalls(), QStringList{"show:WinSunDataVHF"}); // opened once, never raised again
}

TEST(AppMenuCommands, AddressesAreQueuedFromTheLookupOnScreen) {
    AppFixture f;
    // With neither look-up window on screen there is no address to take, and the queue stays
    // empty.
    f.app.menuAction("QSL_AddAddressToPrinter", -1);
    EXPECT_TRUE(f.app.AddressToPrint.isEmpty());
    auto& drawer = WinDrawer();
    // This flag decides how the rows are read, so the two windows get opposite values and rows
    // that give different results under each reading.
    drawer.HamQTHinfo = false;
    drawer.ListQrz = {{"Callsign:", "K1ABC"}, {"Name:", "John"},  {"Last Name:", "Smith "},
                      {"City:", "Boston"},    {"Address3:", "x"}, {"Country:", "usa"},
                      {"ZIP:", "02134"}};
    auto& html = WinHTML();
    html.HamQTHinfo = true;
    // With the flag set, "Name:" holds the whole name and "Last Name:" is to be passed over. The
    // country's label begins with a small letter here and must be found all the same.
    html.ListQrz = {{"Callsign:", "DL1ABC"}, {"Name:", "Hans Meier"}, {"Last Name:", "ignored"},
                    {"City:", "Bonn"},       {"Address3:", "Hof 2"},  {"country:", "germany"}};
    Windows::Show("WinHTML");
    Windows::Show("WinDrawer"); // the drawer wins
    f.app.menuAction("QSL_AddAddressToPrinter", -1);
    Windows::Close("WinDrawer");
    f.app.menuAction("QSL_AddAddressToPrinter", -1);
    // The same address a second time is queued again, not merged: one from the drawer and two from
    // the other window make three.
    f.app.menuAction("QSL_AddAddressToPrinter", -1);
    ASSERT_EQ(f.app.AddressToPrint.size(), 3);
    const AddressInfo& qrz = f.app.AddressToPrint[0];
    EXPECT_EQ(qrz.callsign, "K1ABC");
    EXPECT_EQ(qrz.fname, "John");
    // The value is taken as it stands, with its trailing space.
    EXPECT_EQ(qrz.name, "Smith ");
    // Town and third address line are left empty for this source although the look-up had rows for
    // both; with the flag set, the same labels are taken over.
    EXPECT_EQ(qrz.city, "");
    EXPECT_EQ(qrz.addr3, "");
    // The country is put in capitals for both sources.
    EXPECT_EQ(qrz.country, "USA");
    EXPECT_FALSE(qrz.HamQTH);
    const AddressInfo& hq = f.app.AddressToPrint[1];
    EXPECT_EQ(hq.fname, "");
    EXPECT_EQ(hq.name, "Hans Meier");
    EXPECT_EQ(hq.city, "Bonn");
    EXPECT_EQ(hq.addr3, "Hof 2");
    EXPECT_EQ(hq.country, "GERMANY");
    EXPECT_TRUE(hq.HamQTH);
    EXPECT_EQ(f.app.AddressToPrint[2].callsign, "DL1ABC");
}

TEST(AppMenuCommands, SpotImportAndCountryEditorStopQuietly) {
    AppFixture f;
    f.app.menuAction("FileImportClusterSpotDB", -1); // cancelled
    // Files queued in the notifier answer its file dialogs. The first call found none queued and
    // counts as cancelled; this one names a file that was never written.
    f.notifier->files.push_back(f.xdg.path("missing.rsd"));
    f.app.menuAction("FileImportClusterSpotDB", -1);
    f.writeData("Other.rsd", "x");
    f.notifier->files.push_back(f.xdg.dataFolder() + "/Other.rsd");
    f.app.menuAction("FileImportClusterSpotDB", -1);
    // Only the existing file reaches the import, which finds no own store to merge it into.
    EXPECT_EQ(f.notifier->messages, QStringList{"DX-Spots Database Error 8"});
    // All three calls asked for a file, so the single message is not the result of a dialog that
    // failed to open.
    EXPECT_EQ(f.notifier->dialogs.size(), 3);
    f.notifier->messages.clear();
    // Points the search for the editor at a folder that was never created. The command still
    // counts as handled, but it starts nothing and says nothing.
    qputenv("TALVOR_PROGRAM_DIR", QFile::encodeName(f.xdg.path("nothing-here")));
    EXPECT_TRUE(f.app.menuAction("FileRunCartelle", -1));
    // The environment belongs to the whole process; left set, it would mislead later tests that
    // start a program.
    qunsetenv("TALVOR_PROGRAM_DIR");
    EXPECT_TRUE(f.actions.launches.isEmpty());
    EXPECT_TRUE(f.notifier->messages.isEmpty());
}

TEST(AppMenuCommands, MainLoggingCommandBringsTheHiddenMainWindowBack) {
    AppFixture f;
    const auto w = MainWindowKit::Open();
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    // The flag is set by hand in place of an earlier hiding; the command has to show the window
    // and clear the flag as well, or the two would disagree.
    f.app.WinMainIsHidden = true;
    EXPECT_TRUE(f.app.menuAction("WindowsMainLogging", -1));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(f.app.WinMainIsHidden);
    f.app.AdoptMainWindow(nullptr);
}

namespace {

// A window with its own handler of the settings item, as the CW and digital-mode windows have.
class OwnPreferencesWindow : public QWidget, public MenuTarget {
public:
    // Counts the commands taken here, so the test can tell whose handler ran.
    int handled = 0;
    bool menuAction(const QString& name, int) override {
        // False for every other name lets the menu bar go on to the application's handler. The
        // query below must name the same item as this method does.
        if (name != "FilePreferences") return false;
        ++handled;
        return true;
    }
    bool hasMenuHandler(const QString& name) const override { return name == "FilePreferences"; }
};

} // namespace

TEST(AppMenuCommands, TheFrontWindowsHandlerGoesFirstThenTheApplications) {
    AppFixture f;
    OwnPreferencesWindow front;
    QWidget* shown = nullptr;
    // Asked anew at each use, the provider follows the variable: null means that no window of the
    // program is in front.
    f.bar.setFrontWindowProvider([&] { return shown; });
    f.bar.runEnablingPass();
    f.bar.choose("FilePreferences"); // the application's handler reports the command unhandled
    EXPECT_EQ(askedCalls(), QStringList{"modal:WinConfig"});
    shown = &front;
    f.bar.runEnablingPass();
    EXPECT_TRUE(f.bar.choose("FilePreferences"));
    EXPECT_EQ(front.handled, 1);
    EXPECT_TRUE(f.bar.choose("WindowIota")); // the window has none: the application's runs
    // The list was not cleared in between, so a single "modal:WinConfig" also proves that the
    // application's handler stayed out when the front window took the command.
    EXPECT_EQ(askedCalls(), (QStringList{"modal:WinConfig", "show:WinIota"}));
}
