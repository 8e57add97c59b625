/*
 * Checks the menu bar's records, captions, shortcuts, enabling and routing without the real
 * application. Recording targets take the place of the application and the front window: the bar
 * asks them whether they serve an item, runs their enabling steps and calls their handler, and
 * they note the name and family index. The first tests compare the records with a written table
 * and call the bar directly; the later ones show real windows and send key presses. Those need an
 * active window before the first key, as Qt delivers shortcuts by window activation.
 */
#include "logbook/app/MenuBar1.h"
#include "common/ui/MenuTarget.h"
#include "logbook/texts/Localisations.h"
#include "testing/WindowDriver.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QToolButton>

namespace {

// A window or application object that records which handlers the bar ran.
class RecordingTarget : public MenuTarget {
public:
    QSet<QString> handles; // empty: every item
    // The enabling steps of a test, run in each enabling pass. Tests capture local flags by
    // reference here, so flipping a flag changes what the next pass enables.
    std::function<void()> enabling;
    // Handlers that ran, in order, as name and family index; the index is -1 for an item outside a
    // family.
    QList<QPair<QString, int>> calls;

    bool menuAction(const QString& name, int index) override {
        // An item that is not served is refused and leaves no entry, so calls holds handled items
        // only and the bar can tell a refusal from a handled call.
        if (!hasMenuHandler(name)) return false;
        calls << qMakePair(name, index);
        return true;
    }
    bool hasMenuHandler(const QString& name) const override {
        return handles.isEmpty() || handles.contains(name);
    }
    void enableMenuItems() override {
        if (enabling) enabling();
    }
};

// Window and target in one object, so it can carry an attached bar and also be handed out as the
// front window. Its list of calls is its own, which lets a test tell whether the front window or
// the application was reached.
class TargetWindow : public QMainWindow, public RecordingTarget {};

// What one record of the bar should hold. The name alone does not identify a record: the eight
// "CWSendMemory" rows differ only in index and shortcut. An index of -1 marks an item outside any
// family, and 0 is a real index, as the first band map item has it.
struct Ref {
    const char* name;
    const char* shortcut;
    bool autoEnable;
    int index;
};

// The bar's records in order: name, shortcut, auto-enable and family index.
// clang-format off
const Ref kReference[] = {
        {"FileMenu", "", true, -1},
        {"FilePreferences", "Cmd+,", true, -1},
        {"FileAbout", "", true, -1},
        {"FileRecountDXCCs", "", true, -1},
        {"UntitledSeparator16", "", true, -1},
        {"FileMostWantedMail", "", true, -1},
        {"FileMostWanted", "", true, -1},
        {"UntitledSeparator17", "", true, -1},
        {"FileImportClusterSpotDB", "", true, -1},
        {"FileUpdateLoTWUserDB", "", true, -1},
        {"FileMenu_UpdateeQSLUserDB", "", true, -1},
        {"FileRunCartelle", "", false, -1},
        {"FileQuit", "Cmd+Q", true, -1},
        {"EditMenu", "", true, -1},
        {"EditCut", "Cmd+X", true, -1},
        {"EditCopy", "Cmd+C", true, -1},
        {"EditPaste", "Cmd+V", true, -1},
        {"LogMenu", "", true, -1},
        {"LogNewLog", "Cmd+N", true, -1},
        {"LogOpenLog", "Cmd+O", true, -1},
        {"UntitledSeparator0", "", true, -1},
        {"LogImportADIF", "", true, -1},
        {"LogImportCabrillo", "", true, -1},
        {"LogImportPindral", "", true, -1},
        {"LogExportADIF", "", true, -1},
        {"UntitledSeparator", "", true, -1},
        {"LogClublogFullupload", "", true, -1},
        {"LogClublogNewUpload", "", true, -1},
        {"UntitledSeparator29", "", true, -1},
        {"LogShowprevQSOs", "", true, -1},
        {"LogSpeakcallcheckresults", "", true, -1},
        {"LogShowSearchoptions", "Cmd+Option+S", true, -1},
        {"UntitledSeparator15", "", true, -1},
        {"Menu_Log_ClearAfterQSY", "", true, -1},
        {"LogClear", "Cmd+W", true, -1},
        {"QSOMenu", "", true, -1},
        {"QSODelete", "Cmd+Option+D", false, -1},
        {"QSOEditQSO", "Cmd+Option+E", false, -1},
        {"QSOSaveQSO", "Control+L", true, -1},
        {"QSOMenu_QSO_Recalculate_DXCC", "", false, -1},
        {"QSO_With_Zones", "", false, -1},
        {"QSO_Without_Zones", "", false, -1},
        {"UntitledSeparator12", "", true, -1},
        {"QSOHamQTHcomLookup", "Cmd+?", false, -1},
        {"MapsShowqrzcom", "", false, -1},
        {"QSOMenu_AutoQTHcomLookup", "", true, -1},
        {"QSOAutoqrzcomlookup", "", true, -1},
        {"QSO_ShowWebpage", "", true, -1},
        {"UntitledSeparator21", "", true, -1},
        {"QSOFillLog", "", false, -1},
        {"UntitledSeparator6", "", true, -1},
        {"QSOAdddatatolog", "Cmd+Option+X", true, -1},
        {"QSOMenu_QSO_Add2Log", "", true, -1},
        {"QSO_Add_Data2AB", "", false, -1},
        {"QSO_Auto_Add_Data2AB", "", true, -1},
        {"UntitledSeparator31", "", true, -1},
        {"QSOAddCalltoBandMap", "Cmd+Option+B", false, -1},
        {"QSOAddCalltoDXspotDB", "", false, -1},
        {"QSLMenu", "", true, -1},
        {"QSL_AddAddressToPrinter", "", false, -1},
        {"QSL_PrintStoredAddresses", "", false, -1},
        {"UntitledSeparator30", "", true, -1},
        {"QSLPaperQSLin", "Cmd+I", true, -1},
        {"QSLPaperQSLPrint", "Cmd+P", true, -1},
        {"Menu_QSLLabelEditor", "", true, -1},
        {"UntitledSeparator2", "", true, -1},
        {"QSLLotWin", "Cmd+Option+I", true, -1},
        {"QSLLOTwTQ8out", "Cmd+Option+P", false, -1},
        {"QSLLotWout", "Cmd+Control+P", true, -1},
        {"UntitledSeparator3", "", true, -1},
        {"QSLeQSLin", "Cmd+Control+I", true, -1},
        {"Menu_QSLMenu_QSL_eQSL_Direct_Out", "", true, -1},
        {"QSLeQSLout", "", true, -1},
        {"UntitledSeparator13", "", true, -1},
        {"QSLSendPaperQSLagn", "", false, -1},
        {"QSLSendLotWQSlagn", "", false, -1},
        {"QSLSendeQSLagn", "", false, -1},
        {"UntitledSeparator11", "", true, -1},
        {"QSLShowqrzcom", "Cmd+Option+Q", false, -1},
        {"QSLAutoqrzcomQSLLookup", "", true, -1},
        {"Transceiver", "", true, -1},
        {"TransceiverReInit", "", true, -1},
        {"TransceiverReInitTX2", "", true, -1},
        {"TRCVR_DisconnectTX1", "", false, -1},
        {"TRCVR_DisconnectTX2", "", false, -1},
        {"UntitledSeparator10", "", true, -1},
        {"TransceiverAutoToggleTRX", "", true, -1},
        {"TransceiverUseTRX1", "Cmd+Option+1", false, -1},
        {"TransceiverUseTRX2", "Cmd+Option+2", false, -1},
        {"UntitledSeparator27", "", true, -1},
        {"Transceiver_K3", "", false, -1},
        {"CWMenu", "", true, -1},
        {"CWShow_Controls", "Cmd+Option+C", true, -1},
        {"CW_CW_Keyer_Reset", "", true, -1},
        {"UntitledSeparator22", "", true, -1},
        {"CWSendMemory", "Cmd+1", false, 1},
        {"CWSendMemory", "Cmd+2", false, 2},
        {"CWSendMemory", "Cmd+3", false, 3},
        {"CWSendMemory", "Cmd+4", false, 4},
        {"CWSendMemory", "Cmd+5", false, 5},
        {"CWSendMemory", "Cmd+6", false, 6},
        {"CWSendMemory", "Cmd+7", false, 7},
        {"CWSendMemory", "Cmd+8", false, 8},
        {"UntitledSeparator23", "", true, -1},
        {"CWAbort", "Cmd+0", false, -1},
        {"RTTYMenu", "", true, -1},
        {"RTTYMenu_Show_Controls", "Cmd+Option+R", true, -1},
        {"UntitledSeparator24", "", true, -1},
        {"DigiMenu_Transmit", "Control+T", true, -1},
        {"DigiMenuReceive", "Control+R", true, -1},
        {"UntitledSeparator25", "", true, -1},
        {"Digi_Send_Memory", "Cmd+1", false, 1},
        {"Digi_Send_Memory", "Cmd+2", false, 2},
        {"Digi_Send_Memory", "Cmd+3", false, 3},
        {"Digi_Send_Memory", "Cmd+4", false, 4},
        {"Digi_Send_Memory", "Cmd+5", false, 5},
        {"Digi_Send_Memory", "Cmd+6", false, 6},
        {"Digi_Send_Memory", "Cmd+7", false, 7},
        {"Digi_Send_Memory", "Cmd+8", false, 8},
        {"UntitledSeparator26", "", true, -1},
        {"DigiMenu_Abort", "Cmd+0", false, -1},
        {"UntitledSeparator28", "", true, -1},
        {"Menu_DigiFldigi", "Cmd+F", true, -1},
        {"Menu_DigiMenu_Fldigi_AutoCheckLog", "", true, -1},
        {"Menu_DigiMenu_Fldigi_Man_CheckLog", "", true, -1},
        {"FldigiSendData", "", true, -1},
        {"UntitledSeparator32", "", true, -1},
        {"cMSendData", "", true, -1},
        {"MapsMenu", "", true, -1},
        {"MapsDXCCinGoogleMaps", "", true, -1},
        {"MapsDXCCinGoogleEarth", "Cmd+E", true, -1},
        {"MapsCallinGoogleMaps", "Cmd+Control+M", false, -1},
        {"MapsCallinGoogleEarth", "Cmd+Control+E", false, -1},
        {"UntitledSeparator20", "", true, -1},
        {"MapsShowLocatorin", "", true, -1},
        {"UntitledSeparator9", "", true, -1},
        {"MapsAutoGoogleMaps", "", true, -1},
        {"MapsAutoGoogleEarth", "", true, -1},
        {"MapsAutoStationGoogleMaps", "", true, -1},
        {"WindowsMenu", "", true, -1},
        {"WindowsHide", "Cmd+H", true, -1},
        {"WindowsClose", "Cmd+Option+H", true, -1},
        {"Window_AutoActivate", "", true, -1},
        {"Colors", "", true, -1},
        {"WindowProperties", "", true, -1},
        {"WindowResetPosition", "", true, -1},
        {"UntitledSeparator1", "", true, -1},
        {"WindowsMainLogging", "Cmd+M", true, -1},
        {"WindowsSearch", "Cmd+S", true, -1},
        {"Window_MultiMedia", "", true, -1},
        {"Window_NetControl", "", true, -1},
        {"WindowWWW", "", true, -1},
        {"UntitledSeparator19", "", true, -1},
        {"WindowsDXCCList", "Cmd+L", true, -1},
        {"WindowMenu_DXCCMap", "", true, -1},
        {"WindowCQ", "", true, -1},
        {"WindowITUZoneList", "", true, -1},
        {"WindowPrefixes", "", true, -1},
        {"WindowStatesList", "", true, -1},
        {"WindowCounties", "", true, -1},
        {"WindowGermanDOKs", "", true, -1},
        {"Menu_WindowMenu_FrenchDeptList", "", true, -1},
        {"Menu_WindowMenu_Russian_Districts", "", true, -1},
        {"WindowMenu_Italian_Provs", "", true, -1},
        {"WindowIota", "", true, -1},
        {"Menu_WindowSPPA", "", true, -1},
        {"WindowGridSquares", "", true, -1},
        {"UntitledSeparator4", "", true, -1},
        {"WindowsTelnetCluster", "Cmd+T", true, -1},
        {"Window_Telnet_DXCluster_New", "", true, -1},
        {"WindowsPacketRadioDXCluster", "Cmd+Option+T", true, -1},
        {"WindowsDXAnnouncements", "Cmd+D", false, -1},
        {"WindowsAnnouncements", "Cmd+A", false, -1},
        {"WindowsWWVAnnouncements", "Cmd+Option+W", false, -1},
        {"Window_Talks", "", false, -1},
        {"WindowSavedSpots", "", true, -1},
        {"UntitledSeparator18", "", true, -1},
        {"WindowBandmap", "Cmd+B", true, -1},
        {"WindowAdditionalBandMaps", "", true, -1},
        {"AdditionalBandMapsm", "", true, 0},
        {"AdditionalBandMapsm", "", true, 1},
        {"AdditionalBandMapsm", "", true, 2},
        {"AdditionalBandMapsm", "", true, 3},
        {"AdditionalBandMapsm", "", true, 4},
        {"AdditionalBandMapsm", "", true, 5},
        {"AdditionalBandMapsm", "", true, 6},
        {"AdditionalBandMapsm", "", true, 7},
        {"AdditionalBandMapsm", "", true, 8},
        {"AdditionalBandMapsm", "", true, 9},
        {"AdditionalBandMapsm", "", true, 10},
        {"UntitledSeparator5", "", true, -1},
        {"WindowsSunDistanceCalculations", "", true, -1},
        {"WindowsSunDistanceTable", "", true, -1},
        {"WindowsGrayline", "Cmd+Option+G", true, -1},
        {"WindowGraylineSlots", "", true, -1},
        {"WindowGraylineMap", "Cmd+G", true, -1},
        {"UntitledSeparator14", "", true, -1},
        {"WindowSunData", "", true, -1},
        {"WindowSunDataPic", "", true, -1},
        {"WindowSunDataVHF2", "", true, -1},
        {"Menu_SolarTerrestrialDataVHFNOAA", "", true, -1},
        {"Menu_SolarTerrestrialDataVHFTromso", "", true, -1},
        {"Menu_SolarTerrestrialDataVHFDombas", "", true, -1},
        {"ClusterCommandMenu", "", true, -1},
        {"ClusterCommandAnnlastloggedQSO", "Cmd+Option+A", false, -1},
        {"UntitledSeparator8", "", true, -1},
        {"ClusterCommandMacro", "Cmd+Option+1", false, 1},
        {"ClusterCommandMacro", "Cmd+Option+2", false, 2},
        {"ClusterCommandMacro", "Cmd+Option+3", false, 3},
        {"ClusterCommandMacro", "Cmd+Option+4", false, 4},
        {"ClusterCommandMacro", "Cmd+Option+5", false, 5},
        {"ClusterCommandMacro", "Cmd+Option+6", false, 6},
        {"ClusterCommandMacro", "Cmd+Option+7", false, 7},
        {"ClusterCommandMacro", "Cmd+Option+8", false, 8},
        {"UntitledSeparator7", "", true, -1},
        {"ClusterCommandEditMacros", "", true, -1},
        {"HelpMenu", "", true, -1},
};
// clang-format on

bool isChoosable(const MenuItemRecord& r) {
    // Menus, submenus and separators have no handler of their own, so a loop that chooses items
    // must pass over them.
    return r.kind != MenuItemKind::Menu && r.kind != MenuItemKind::Submenu &&
           r.kind != MenuItemKind::Separator;
}

} // namespace

TEST(MenuBar1, HoldsTheRecordsOfTheTwelveMenusInOrder) {
    MenuBar1 bar;
    // Both sizes are asserted before the loop, because it walks the bar's rows and uses the same
    // number on the table: a longer bar would read past the table's end.
    ASSERT_EQ(bar.count(), 217);
    ASSERT_EQ(std::size(kReference), size_t(217));
    int menus = 0, separators = 0, indexed = 0, autoOff = 0, shortcuts = 0;
    for (int row = 0; row < bar.count(); ++row) {
        const MenuItemRecord& r = bar.record(row);
        const Ref& ref = kReference[row];
        EXPECT_STREQ(r.name, ref.name) << row;
        EXPECT_STREQ(r.shortcut, ref.shortcut) << ref.name;
        EXPECT_EQ(r.autoEnable, ref.autoEnable) << ref.name;
        EXPECT_EQ(r.index, ref.index) << ref.name;
        // Each comparison adds 0 or 1, so the tallies come from the bar and check the totals apart
        // from the row by row comparison.
        menus += r.kind == MenuItemKind::Menu;
        separators += r.kind == MenuItemKind::Separator;
        indexed += r.index >= 0;
        autoOff += !r.autoEnable;
        shortcuts += QString(r.shortcut).size() > 0;
        if (r.kind == MenuItemKind::Separator) {
            EXPECT_EQ(bar.caption(row), "-");
        }
        // Captions come from the localised texts (English here); fixed ones stand as they are.
        if (QString(r.captionKey).size() > 0) {
            // The record stores the key without its group, so "Localisations." is put in front
            // before the text is looked up.
            EXPECT_EQ(bar.caption(row), Localisations::text(QString("Localisations.") + r.captionKey))
                << r.name;
        }
    }
    EXPECT_EQ(menus, 12);
    EXPECT_EQ(separators, 34);
    // Eight CW memories, eight digital memories, eleven band maps and eight cluster macros make
    // 35. The band maps count from 0, which is why the tally tests for >= 0.
    EXPECT_EQ(indexed, 35);
    EXPECT_EQ(autoOff, 57);
    EXPECT_EQ(shortcuts, 72);

    struct MenuRef {
        const char* name;
        const char* caption;
        int items; // separators and submenu items included
    };
    // The items add up to 205, and with the twelve menus themselves that gives the 217 records
    // asserted above. A new item therefore changes its menu's number here, the total and the
    // table.
    const MenuRef order[] = {{"FileMenu", "File", 12},
                             {"EditMenu", "Edit", 3},
                             {"LogMenu", "Log", 17},
                             {"QSOMenu", "QSO", 22},
                             {"QSLMenu", "QSL", 21},
                             {"Transceiver", "Transceiver", 10},
                             {"CWMenu", "CW", 13},
                             {"RTTYMenu", "Digi", 22},
                             {"MapsMenu", "Maps", 10},
                             {"WindowsMenu", "Window", 63},
                             {"ClusterCommandMenu", "Cluster Commands", 12},
                             {"HelpMenu", "Help", 0}};
    const QList<int> tops = bar.topLevelMenus();
    ASSERT_EQ(tops.size(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_STREQ(bar.record(tops[i]).name, order[i].name);
        EXPECT_EQ(bar.caption(tops[i]), order[i].caption);
        // The records are one flat list, so a menu's items are the rows up to the next top-level
        // menu. FileMenu is row 0 and EditMenu row 13, which leaves 13 - 0 - 1 = 12 items. The
        // last menu has no successor and ends at the record count: HelpMenu is row 216 of 217 and
        // has none.
        const int end = i + 1 < 12 ? tops[i + 1] : bar.count();
        EXPECT_EQ(end - tops[i] - 1, order[i].items) << order[i].name;
    }

    // Submenu items sit in the same flat list but must be reported as children of their submenu.
    EXPECT_EQ(bar.children(bar.find("QSOMenu_QSO_Recalculate_DXCC")).size(), 2);
    EXPECT_EQ(bar.children(bar.find("WindowAdditionalBandMaps")).size(), 11);
    EXPECT_EQ(bar.children(bar.find("WindowSunDataVHF2")).size(), 3);
    EXPECT_EQ(bar.findAll("AdditionalBandMapsm").size(), 11);
    // The second argument is the family index and not a position in the bar: 10 picks the last of
    // the eleven band maps, which are numbered from 0, while the CW memories are numbered from 1.
    EXPECT_EQ(bar.caption(bar.find("AdditionalBandMapsm", 10)), "2m");
    EXPECT_EQ(bar.caption(bar.find("CWSendMemory", 3)), "Send Memory 3");
    EXPECT_EQ(bar.record(bar.find("FileQuit")).kind, MenuItemKind::Quit);
    // The role lets Qt place the item where the platform expects its preferences, as in the
    // application menu on macOS.
    EXPECT_EQ(bar.action("FilePreferences")->menuRole(), QAction::PreferencesRole);
}

// Cmd becomes Ctrl, Option becomes Alt, and Control becomes Ctrl+Shift to keep it apart from Cmd.
// As Cmd+Control also ends up as Ctrl+Shift, "Control+P" and "Cmd+Control+P" would be one key. The
// second half of the test therefore looks for items that share a key after the mapping and not in
// the notation.
TEST(MenuBar1, ShortcutsMapCmdOptionAndControlApart) {
    struct Case {
        const char* notation;
        QKeySequence keys;
    };
    const Case cases[] = {
        {"Cmd+Q", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"Cmd+,", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"Cmd+?", QKeySequence(Qt::CTRL | Qt::Key_Question)},
        {"Cmd+1", QKeySequence(Qt::CTRL | Qt::Key_1)},
        {"Cmd+Option+S", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)},
        {"Cmd+Control+P", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
        {"Control+L", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
        {"", QKeySequence()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuBar1::keySequence(c.notation), c.keys) << c.notation;

    // Exactly the designed pairs share a key: Cmd+0 to Cmd+8 and Cmd+Option+1, Cmd+Option+2.
    MenuBar1 bar;
    // Grouped by the mapped key. The names are added in record order, so the transceiver item
    // comes before the cluster macro in the texts expected below.
    QMap<QString, QStringList> byKey;
    for (int row = 0; row < bar.count(); ++row)
        if (QString(bar.record(row).shortcut).size())
            byKey[MenuBar1::keySequence(bar.record(row).shortcut).toString()] << bar.record(row).name;
    QStringList shared;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it.value().size() > 1) shared << it.key() + "=" + it.value().join(",");
    // Nine keys from Cmd+0 to Cmd+8 and two with Option make eleven. A new item on a taken key
    // raises this number, or joins a group and changes its text.
    EXPECT_EQ(shared.size(), 11) << shared.join(" ").toStdString();
    EXPECT_TRUE(shared.contains("Ctrl+0=CWAbort,DigiMenu_Abort"));
    EXPECT_TRUE(shared.contains("Ctrl+Alt+1=TransceiverUseTRX1,ClusterCommandMacro"));
    EXPECT_TRUE(shared.contains("Ctrl+5=CWSendMemory,Digi_Send_Memory"));
}

TEST(MenuBar1, EveryItemReachesItsHandlerByName) {
    MenuBar1 bar;
    RecordingTarget app;
    TargetWindow front;
    // The application's own list is empty, so it serves every item, these three included. They
    // must still go to the front window, which shows that the front window is asked first.
    front.handles = {"LogNewLog", "QSLLotWin", "CWSendMemory"};
    bar.setApplicationTarget(&app);
    bar.setFrontWindowProvider([&] { return &front; });
    // The steps enable every item that starts disabled.
    app.enabling = [&] {
        // The index goes along with the name, so that each member of a family is enabled for
        // itself. No pass is run by hand in this test: choose() has to run one before it decides,
        // or the items that start disabled would be refused.
        for (int row = 0; row < bar.count(); ++row)
            if (!bar.record(row).autoEnable) bar.enable(bar.record(row).name, bar.record(row).index);
    };
    for (int row = 0; row < bar.count(); ++row) {
        const MenuItemRecord& r = bar.record(row);
        // The items of the Edit menu are left to the focused text control and reach no target, so
        // they are passed over.
        if (!isChoosable(r) || QString(r.name).startsWith("Edit")) continue;
        app.calls.clear();
        front.calls.clear();
        EXPECT_TRUE(bar.choose(r.name, r.index)) << r.name;
        const bool byFront = front.handles.contains(r.name);
        const auto& calls = byFront ? front.calls : app.calls;
        // Asserted before the first entry is read, as an empty list has none.
        ASSERT_EQ(calls.size(), 1) << r.name;
        EXPECT_EQ(calls[0], qMakePair(QString(r.name), r.index));
        // Counts both lists together: an item handled by the front window must not run in the
        // application as well.
        EXPECT_EQ(app.calls.size() + front.calls.size(), 1) << r.name;
    }
}

// An item is available when a target serves it and it is either auto-enabled or enabled by a step
// in this pass, and when its top-level menu is not disabled. Each group of checks below takes away
// one of these conditions.
TEST(MenuBar1, EnablingPassFollowsAutoEnableHandlersAndSteps) {
    MenuBar1 bar;
    RecordingTarget app;
    app.handles = {"FileQuit", "FileRunCartelle", "CWSendMemory", "LogNewLog"};
    TargetWindow search; // a window that serves none of these items
    search.handles = {"WindowsClose"};
    bar.setApplicationTarget(&app);
    bar.setFrontWindowProvider([&] { return &search; });
    bar.runEnablingPass();
    // The front window does not serve this one, so the bar must go on to ask the application; the
    // next item is served by the front window alone.
    EXPECT_TRUE(bar.isEnabled("FileQuit"));
    EXPECT_TRUE(bar.isEnabled("WindowsClose"));
    EXPECT_FALSE(bar.isEnabled("WindowsHide"));     // no handler anywhere
    EXPECT_FALSE(bar.isEnabled("FileRunCartelle")); // auto-enable off, no step enables it
    // A refused choice returns false and must not reach the handler, although the application does
    // serve this item.
    EXPECT_FALSE(bar.choose("FileRunCartelle"));
    EXPECT_TRUE(app.calls.isEmpty());

    // A step enables one family member; a disabled top-level menu makes its items unavailable.
    bool editing = false;
    app.enabling = [&] {
        // With an index only that member is enabled: memory 2 becomes available and memory 3 stays
        // off, though both have the same name and the same handler.
        bar.enable("CWSendMemory", 2);
        if (editing) bar.disable("LogMenu");
    };
    bar.runEnablingPass();
    EXPECT_TRUE(bar.isEnabled("CWSendMemory", 2));
    EXPECT_FALSE(bar.isEnabled("CWSendMemory", 3));
    EXPECT_TRUE(bar.action("LogNewLog")->isEnabled());
    editing = true;
    bar.runEnablingPass();
    // The item's own action goes off together with the menu's. Its shortcut could otherwise still
    // fire while the menu is disabled.
    EXPECT_FALSE(bar.action("LogNewLog")->isEnabled());
    EXPECT_FALSE(bar.menu("LogMenu")->menuAction()->isEnabled());
    EXPECT_FALSE(bar.choose("LogNewLog"));
    // Changing the flag does nothing to the bar by itself. The choice that follows succeeds only
    // because choose() runs a fresh pass, in which the step no longer disables the menu.
    editing = false;
    EXPECT_TRUE(bar.choose("LogNewLog")); // the next pass makes it available again
    EXPECT_TRUE(bar.choose("CWSendMemory", 2));
    EXPECT_EQ(app.calls.last(), qMakePair(QString("CWSendMemory"), 2));
    EXPECT_FALSE(bar.choose("CWSendMemory", 3));
}

// Each window gets a menu bar widget of its own, but the widgets hold the same QAction objects. A
// mark or an enabled state set once therefore shows in every attached window and needs no copying.
TEST(MenuBar1, CheckMarksAreSetByCodeAndSharedByEveryWindow) {
    MenuBar1 bar;
    RecordingTarget app;
    bar.setApplicationTarget(&app);
    QMainWindow one, two;
    QMenuBar* barOne = bar.attach(&one);
    QMenuBar* barTwo = bar.attach(&two);
    EXPECT_NE(barOne, barTwo);
    EXPECT_EQ(barOne->actions().size(), 12);
    EXPECT_EQ(barOne->actions(), barTwo->actions()); // one set of actions
    // Menus count from 0, so position 9 is the tenth, whose record is called WindowsMenu but whose
    // caption is "Window".
    EXPECT_EQ(barOne->actions()[9]->text(), "Window");

    QAction* a = bar.action("LogShowprevQSOs");
    EXPECT_FALSE(bar.isChecked("LogShowprevQSOs"));
    bar.setChecked("LogShowprevQSOs", true);
    EXPECT_TRUE(a->isChecked());
    // Choosing the item leaves the mark to its handler (the recording one changes nothing).
    a->trigger();
    // Qt flips a checkable action on trigger() before the handler hears of it. The mark is still
    // set here only because the bar puts it back, which leaves the decision to the handler.
    EXPECT_TRUE(a->isChecked());
    EXPECT_TRUE(bar.isChecked("LogShowprevQSOs"));
    EXPECT_EQ(app.calls.last().first, "LogShowprevQSOs");
    // Code that sets an option's action directly is seen by the bar, and the other way round.
    bar.action("MapsAutoGoogleMaps")->setChecked(true);
    EXPECT_TRUE(bar.isChecked("MapsAutoGoogleMaps"));
    bar.setChecked("MapsAutoGoogleMaps", false);
    EXPECT_FALSE(bar.action("MapsAutoGoogleMaps")->isChecked());
    // An ordinary item shows a mark only while it carries one.
    EXPECT_FALSE(bar.action("LogClear")->isCheckable());
    // Setting a mark makes an ordinary item checkable and removing it makes the item plain again,
    // so menus do not show an empty check box beside a command. Triggering it in between must keep
    // the mark, as for an option.
    bar.setChecked("LogClear", true);
    EXPECT_TRUE(bar.action("LogClear")->isChecked());
    bar.action("LogClear")->trigger();
    EXPECT_TRUE(bar.isChecked("LogClear"));
    bar.setChecked("LogClear", false);
    EXPECT_FALSE(bar.action("LogClear")->isCheckable());
}

// While a modal dialog is up, the windows behind it take no shortcut, and the dialog's fields keep
// their keys; once it is gone the shortcuts work again.
// The bar on a shown and active window of one text field, which handles "LogClear" itself.
struct ActiveWindow {
    // Declared first and so destroyed last: the window with its attached menu bar, and the
    // application target, are gone before the bar is.
    MenuBar1 bar;
    RecordingTarget app;
    TargetWindow window;
    QLineEdit* field = nullptr;
    // Returns false if the window did not become active in time. Callers assert the result,
    // because key presses sent to an inactive window would run no shortcut and the tests would
    // fail for the wrong reason.
    bool open() {
        // The window serves this one item; everything else falls to the application target, whose
        // empty list serves all names.
        window.handles = {"LogClear"};
        bar.setApplicationTarget(&app);
        bar.attach(&window);
        field = new QLineEdit(&window);
        field->setObjectName(QStringLiteral("Field"));
        window.setCentralWidget(field);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

TEST(MenuBar1, AModalDialogKeepsTheShortcutsFromTheWindowsBehindIt) {
    ActiveWindow front;
    ASSERT_TRUE(front.open());
    RecordingTarget& app = front.app;
    TargetWindow& window = front.window;
    // Modal over a window of its own, as the K3 macro editor over its panel: the main window
    // beside them is not blocked, yet its shortcuts must not fire from the dialog.
    QMainWindow panel;
    panel.show();
    QDialog dialog(&panel);
    auto* field = new QLineEdit(&dialog);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    field->setFocus();
    field->setText("FA00014025000;");
    // LogClear and WindowsDXCCList are both available here, so only the dialog can be what keeps
    // these keys from them. The item on Ctrl+A starts disabled and no step enables it in this
    // test.
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Both lists are checked, as a shortcut that slipped through could end in the window or in the
    // application.
    EXPECT_TRUE(app.calls.isEmpty() && window.calls.isEmpty());
    EXPECT_TRUE(field->hasSelectedText()); // Ctrl+A stayed the field's
    dialog.close();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The same Ctrl+L that did nothing in the dialog now runs one handler, which proves that the
    // silence before came from the dialog and not from an item without a handler.
    QTest::keyClick(window.centralWidget(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(app.calls.size() + window.calls.size(), 1);
}

TEST(MenuBar1, EachKeyPressRunsExactlyOneHandler) {
    ActiveWindow front;
    ASSERT_TRUE(front.open());
    MenuBar1& bar = front.bar;
    RecordingTarget& app = front.app;
    TargetWindow& window = front.window;
    QLineEdit* field = front.field;
    field->setFocus();
    field->setText("DL1ABC");

    // These flags stand for which parts of the program are active. The steps read them in each
    // pass, and the test runs no pass itself, so a key press must bring the items up to date
    // before it picks one.
    bool cw = false, digi = false, trx = false, cluster = false;
    app.enabling = [&] {
        if (cw) {
            // Without an index the whole family is enabled, so one call serves the keys 1 to 8.
            bar.enable("CWSendMemory");
            bar.enable("CWAbort");
        }
        if (digi) {
            bar.enable("Digi_Send_Memory");
            bar.enable("DigiMenu_Abort");
        }
        if (trx) bar.enable("TransceiverUseTRX1");
        if (cluster) {
            bar.enable("ClusterCommandMacro");
            bar.enable("WindowsAnnouncements");
        }
    };
    using Calls = QList<QPair<QString, int>>;
    // Clears both lists, sends one key to the field and returns the entries of both. A key that
    // ran two handlers would give two entries, wherever they were recorded.
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods) {
        app.calls.clear();
        window.calls.clear();
        QTest::keyClick(field, key, mods);
        return Calls(app.calls + window.calls);
    };
    // Both owners of Ctrl+1 start disabled and no flag is set, so the key must run nothing.
    EXPECT_EQ(press(Qt::Key_1, Qt::ControlModifier), Calls());
    cw = true;
    EXPECT_EQ(press(Qt::Key_1, Qt::ControlModifier), Calls({{"CWSendMemory", 1}}));
    cw = false;
    digi = true;
    EXPECT_EQ(press(Qt::Key_1, Qt::ControlModifier), Calls({{"Digi_Send_Memory", 1}}));
    EXPECT_EQ(press(Qt::Key_0, Qt::ControlModifier), Calls({{"DigiMenu_Abort", -1}}));
    cw = true; // both of a pair available: still one handler
    // Qt treats two enabled shortcuts on one key as ambiguous and triggers neither, so the bar has
    // to settle on one itself. The test leaves open which of the two it is and asks only for a
    // single call.
    EXPECT_EQ(press(Qt::Key_8, Qt::ControlModifier).size(), 1);
    cluster = true;
    // The transceiver flag is still off, so the cluster macro is the only available owner of this
    // key. Once the flag is set, the pair competes and again exactly one may run.
    EXPECT_EQ(press(Qt::Key_1, Qt::ControlModifier | Qt::AltModifier), Calls({{"ClusterCommandMacro", 1}}));
    trx = true;
    EXPECT_EQ(press(Qt::Key_1, Qt::ControlModifier | Qt::AltModifier).size(), 1);
    EXPECT_EQ(press(Qt::Key_3, Qt::ControlModifier | Qt::AltModifier), Calls({{"ClusterCommandMacro", 3}}));
    // An available item takes its key before the text field (Ctrl+A is not "select all" here).
    EXPECT_EQ(press(Qt::Key_A, Qt::ControlModifier), Calls({{"WindowsAnnouncements", -1}}));
    // The field holds "DL1ABC", so a select-all that still reached it would show as a selection.
    EXPECT_FALSE(field->hasSelectedText());
    // "Cmd+W" goes to the front window's handler; "Control+L" is Ctrl+Shift+L, not "Cmd+L".
    EXPECT_EQ(press(Qt::Key_W, Qt::ControlModifier), Calls({{"LogClear", -1}}));
    EXPECT_EQ(press(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier), Calls({{"QSOSaveQSO", -1}}));
    EXPECT_EQ(press(Qt::Key_L, Qt::ControlModifier), Calls({{"WindowsDXCCList", -1}}));
    // Cut, copy and paste stay with the focused text control.
    field->selectAll();
    // No target may see the key, yet the copy must happen: the clipboard check that follows proves
    // that the text field did it, with the selection made just before.
    EXPECT_EQ(press(Qt::Key_C, Qt::ControlModifier), Calls());
    EXPECT_EQ(QApplication::clipboard()->text(), "DL1ABC");
}

// A window narrower than the twelve menus shows them behind one "Menus" (nothing cut off behind an
// extension arrow), its keys still reach the main menu's items, and widened it shows them all.
TEST(MenuBar1, ASmallWindowsBarFitsAndItsShortcutsWork) {
    ActiveWindow front;
    ASSERT_TRUE(front.open());
    front.window.resize(300, 200);
    QMenuBar* bar = front.window.menuBar();
    // Resizing reaches the bar through the event loop, so its width is waited for and not read at
    // once.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return bar->width() <= 300; }));
    const auto arrowShown = [bar] {
        // This is the name Qt itself gives the extension arrow. A bar that has no such button
        // counts as showing none.
        auto* arrow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        return arrow && arrow->isVisible();
    };
    // The change to one entry may come after the resize, hence a second wait. The entry must hold
    // all twelve menus in their usual order, with "Window" again at position 9.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return bar->actions().size() == 1; }));
    EXPECT_EQ(bar->actions()[0]->text(), "Menus");
    EXPECT_FALSE(arrowShown());
    const QList<QAction*> menus = bar->actions()[0]->menu()->actions();
    ASSERT_EQ(menus.size(), 12);
    EXPECT_EQ(menus[9]->text(), "Window");
    // The single entry must itself fit inside the bar, or it would be cut off as the twelve were.
    EXPECT_LE(bar->actionGeometry(bar->actions()[0]).right(), bar->width());

    // A real key press in the small window's field runs the main menu's item of that key once.
    const auto pressed = [&front] {
        // Both lists are emptied first, so the result holds just the handlers run by this one key
        // press.
        front.window.calls.clear();
        front.app.calls.clear();
        WindowDriver(&front.window).key(QStringLiteral("Field"), Qt::Key_L, Qt::ControlModifier);
        return front.window.calls + front.app.calls;
    };
    const auto calls = pressed();
    ASSERT_EQ(calls.size(), 1);
    // The item is looked up by the name that was recorded and its key compared, so the test does
    // not depend on which command is bound to Ctrl+L.
    EXPECT_EQ(front.bar.action(calls[0].first)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));

    // Wide enough, the twelve are back, and they still answer their keys.
    front.window.resize(1400, 300);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return bar->actions().size() == 12; }));
    EXPECT_FALSE(arrowShown());
    // The earlier result is compared as a whole: the same item must run, and once only. Shortcuts
    // left over from the narrow form beside those of the wide one would show here as a second call
    // or as none.
    EXPECT_EQ(pressed(), calls);
}
