// Every item of the one menu bar, walked with the main window and with the application object in
// front: an item that can be chosen has a handler in some part's table, and every table entry
// names an item of the bar.
#include "logbook/app/tests/WinMainTestSupport.h"

#include "logbook/app/tests/OpenedWindows.h"

#include "common/ui/MenuTable.h"
#include "logbook/online/HamQTH.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/WinMain_RigPorts.h"

#include <QItemSelectionModel>

namespace {

bool leaf(const MenuItemRecord& r) {
    return r.kind == MenuItemKind::Item || r.kind == MenuItemKind::Option || r.kind == MenuItemKind::Preferences ||
           r.kind == MenuItemKind::About || r.kind == MenuItemKind::Quit;
}

// The leaf items that can be chosen now but that no part serves.
QStringList availableWithoutHandler(MenuBar1& bar) {
    bar.runEnablingPass();
    QStringList missing;
    for (int row = 0; row < bar.count(); ++row) {
        const MenuItemRecord& r = bar.record(row);
        if (!leaf(r) || !bar.isAvailable(row)) continue;
        const QString name = QLatin1String(r.name);
        if (!MenuTable<WinMain>::has(name) && !MenuTable<App>::has(name)) missing << name;
    }
    missing.removeDuplicates();
    return missing;
}

} // namespace

TEST_F(WinMainTest, EveryItemThatCanBeChosenHasAHandlerInSomePartsTable) {
    bar->setApplicationTarget(app.get());
    plist p(xdg.path("b.plist"));
    winmain::ReadBandLimits(window(), *p.root);
    winmain::SetTqslPresent(window(), [] { return true; });
    QWidget* front = &window();
    bar->setFrontWindowProvider([&front] { return front; });

    // The plain window, then one whose every enabling condition holds: a call with its locator,
    // IOTA and manager on 20 m, a selected row, the look-up log-in, the cluster, the digital-mode
    // window and both transceivers.
    EXPECT_EQ(availableWithoutHandler(*bar), QStringList{});
    App& a = theApp();
    a.WinMainIsOpen = true;
    Windows::Show("WinDrawer");
    Windows::Show("WinHTML");
    ASSERT_TRUE(openFirstTerminal(xdg.path("terminal.rsd")));
    // The packet-radio terminal finds its port through the main window, with a log open.
    DBModul::SetDBase(xdg.path("terminal.rsd"));
    a.AdoptMainWindow(w.get());
    OpenTnc packet;
    a.AdoptMainWindow(nullptr);
    DBModul::ClearDBase();
    ASSERT_TRUE(a.WinDrawerIsOpen && a.WinHtmlIsOpen && a.WinTerminalIsOpen && a.WinTNCIsOpen);
    Windows::Show(QStringLiteral("WinRTTY"));
    TRCVR::TRXType = TRCVR::TRXType2 = 1;
    TRCVR::K3isConnected = true;
    HamQTH::UserName = HamQTH::Password = "x";
    winmain::RigPorts(window()).CW_Interface = 1;
    control<QLineEdit>("EditMode")->setText("CW");
    control<QLineEdit>("EditCall")->setText("DL1ABC");
    control<QLineEdit>("EditQRG")->setText("14025");
    control<QLineEdit>("EditLocator")->setText("JO62QM");
    control<QLineEdit>("EditIota")->setText("EU-001");
    control<QLineEdit>("EditManager")->setText("W3HNK");
    winmain::SetLastCall(window(), "EA8XYZ");
    LogListView* list = MainWindowKit::LogList(window());
    const int row = list->listModel()->AddRow();
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(availableWithoutHandler(*bar), QStringList{});

    // With the application object in front (no window of its own).
    front = nullptr;
    EXPECT_EQ(availableWithoutHandler(*bar), QStringList{});
    TRCVR::TRXType = TRCVR::TRXType2 = 0;
    TRCVR::K3isConnected = false;
    HamQTH::UserName.clear();
    HamQTH::Password.clear();
}

TEST(MenuTables, EveryEntryNamesAnItemOfTheBar) {
    MenuBar1 bar;
    for (const QStringList& items : {MenuTable<WinMain>::items(), MenuTable<App>::items()})
        for (const QString& item : items)
            EXPECT_GE(bar.find(item), 0) << item.toStdString();
    // One handler per item and target: a second entry would never run.
    for (const QStringList& items : {MenuTable<WinMain>::items(), MenuTable<App>::items()})
        EXPECT_EQ(items.size(), QSet<QString>(items.begin(), items.end()).size());
}
