// The small tool windows share one frame: each serves the Window menu's Close, Hide and Reset
// Position as its frame asks, and whether it is open comes from its instance, hidden or not, from
// its opening to its close. Each registered window is driven as the operator drives it: Reset
// Position picked in the open Window menu with the arrow keys and Return, Hide and Close by their
// keys (Ctrl+H, Ctrl+Alt+H) on the active window (a plain window without a menu bar of its own is
// closed from the Window menu). A window that serves neither is hidden and closed as its frame
// (or the drawer's triangle) does it.

#include "logbook/app/tests/OpenedWindows.h"

#include "common/ui/ToolWindow.h"
#include "logbook/app/Windows.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "testing/FakeTnc.h"
#include "testing/WindowDriver.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

enum Serves : unsigned { Close = ToolFrame::Close, Hide = ToolFrame::Hide, Reset = ToolFrame::ResetPosition };
constexpr unsigned kAll = Close | Hide | Reset;

struct FrameCase {
    const char* name;  // the registry's name
    unsigned serves;   // the frame items it serves
    const OpenState App::* state = nullptr; // the application object's state of it, where it keeps one
    bool closeHides = false; // its Close only hides it (the master band map)
    bool hideCloses = false; // its Hide closes it (the import windows)
};

const FrameCase kWindows[] = {
    {"WinSpots", kAll, &App::WinSavedSpotsIsOpen},
    {"WinTalk", kAll, &App::WinTalkIsOpen},
    {"WinAnnDx", kAll, &App::WinDxAnnIsOpen},
    {"WinAnnWWV", kAll},
    {"WinAnnAnn", kAll},
    {"WinBandMap", kAll, nullptr, true},
    {"WinShowLoc", Close | Reset},
    {"WinCW", kAll, &App::WinCWisOpen},
    {"WinRTTY", kAll, &App::WinRTTYisOpen},
    // The K3 panel's own Reset Position places its content (its folder's tests hold it).
    {"WinK3", Close | Hide, &App::WinK3IsOpen},
    {"WinMedia", Reset, &App::WinMediaIsOpen},
    {"WinGrayLineSlot", kAll, &App::WinGraylineSlotIsOpen},
    {"WinSunData", kAll, &App::WinSunIsOpen},
    {"WinLocator", kAll},
    {"WinDirection", kAll},
    {"WinGrayline", kAll, &App::WinGraylineIsOpen},
    {"WinMap", kAll, &App::WinMapIsOpen},
    {"WinDXCCMap", kAll},
    {"WinPrintAddressLabel", Reset},
    {"WinPrintQSLNew", Close | Reset},
    {"WinQSL_Layout", Close | Reset},
    {"WinQSLIn", kAll},
    {"WinLotWin", kAll, nullptr, false, true},
    {"WineQSLin", kAll, nullptr, false, true},
    {"WinStates", kAll, &App::WinStatesIsOpen},
    {"WinDXCCList", kAll},
    {"WinColors", kAll},
    {"WinNetControl", kAll},
    {"WinHTML", kAll, &App::WinHtmlIsOpen},
    {"WinGMLocatorView", kAll, &App::WinGMLocatorViewIsOpen},
    {"WinTerminal", kAll, &App::WinTerminalIsOpen},
    {"WinTNC", kAll, &App::WinTNCIsOpen},
    {"WinDrawer", 0, &App::WinDrawerIsOpen},
    {"WinWeb", 0, &App::WinWebIsOpen},
};

// Makes the window the active one, as a click on it does.
bool activate(QWidget* window) {
    window->show();
    return WindowDriver::waitUntil([window] {
        if (QApplication::activeWindow() == window) return true;
        window->activateWindow();
        return false;
    });
}

// Shows the window by its name, as its menu item does, and makes it the active window.
QWidget* showActive(const QString& name, const QWidget* main) {
    Windows::Show(name);
    QWidget* window = nullptr;
    if (!QTest::qWaitFor([&] { return (window = shownWindow(main)) != nullptr; }, 5000)) return nullptr;
    return activate(window) ? window : nullptr;
}

// Picks `item` in the bar's Window menu, opened over the window, with the arrow keys and Return.
bool pickInWindowMenu(MenuBar1& bar, QWidget* window, const char* item) {
    bar.runEnablingPass();
    QMenu* menu = bar.menu(QStringLiteral("WindowsMenu"));
    QAction* action = bar.action(QLatin1String(item));
    if (!menu || !action || !action->isEnabled()) return false;
    menu->popup(window->mapToGlobal(QPoint(10, 10)));
    if (!WindowDriver::waitUntil([menu] { return QApplication::activePopupWidget() == menu; })) return false;
    for (int i = 0; i < menu->actions().size() && menu->activeAction() != action; ++i)
        WindowDriver::popupKey(Qt::Key_Down);
    if (menu->activeAction() != action) return false;
    return WindowDriver::popupKey(Qt::Key_Return);
}

// What the window says of itself, through the registry and the application object.
bool openState(const FrameCase& c, const App& app) {
    const bool registry = Windows::Opened(QLatin1String(c.name));
    if (c.state) {
        EXPECT_EQ(bool(app.*(c.state)), registry) << "the application object and the registry disagree";
    }
    return registry;
}

void drive(const FrameCase& c) {
    AppFixture f;
    seedWindowSurroundings(f);
    FakeTnc tnc;
    nameTncPort(tnc);
    const auto w = MainWindowKit::Open();
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    const QString name = QString::fromLatin1(c.name);

    EXPECT_FALSE(openState(c, f.app)) << "before it opens";
    QWidget* window = showActive(name, w.get());
    ASSERT_TRUE(window) << "the window to be shown and active";
    EXPECT_TRUE(openState(c, f.app)) << "shown";

    if (c.serves & Reset) {
        window->move(300, 310);
        ASSERT_TRUE(pickInWindowMenu(f.bar, window, "WindowResetPosition")) << "Reset Position in the Window menu";
        EXPECT_TRUE(WindowDriver::waitUntil([window] { return window->pos() == QPoint(20, 50); }))
            << "the window at left 20, top 50";
    }
    if (c.serves & Hide) {
        ASSERT_TRUE(activate(window)) << "the window active";
        // The key as Close takes it, below.
        if (qobject_cast<QMainWindow*>(window))
            QTest::keyClick(window, Qt::Key_H, Qt::ControlModifier);
        else
            ASSERT_TRUE(pickInWindowMenu(f.bar, window, "WindowsHide")) << "Hide in the Window menu";
        if (c.hideCloses) {
            EXPECT_TRUE(WindowDriver::waitUntil([&] { return !openState(c, f.app); })) << "Hide closed it";
            Windows::CloseAll();
            f.app.AdoptMainWindow(nullptr);
            return;
        }
        EXPECT_TRUE(WindowDriver::waitUntil([window] { return !window->isVisible(); })) << "hidden";
        EXPECT_TRUE(openState(c, f.app)) << "hidden, still open";
        // The operator goes on in the main window, then shows it again (as a click on it in the
        // Window list does): the same window, open.
        ASSERT_TRUE(activate(w.get())) << "the main window active";
        ASSERT_TRUE(activate(window)) << "shown again";
        EXPECT_TRUE(openState(c, f.app));
    } else {
        // Hidden (minimised, say) and shown again: open all along.
        window->hide();
        EXPECT_TRUE(openState(c, f.app)) << "hidden, still open";
        window->show();
        EXPECT_TRUE(openState(c, f.app));
    }
    if (c.serves & Close) {
        ASSERT_TRUE(activate(window)) << "the window active";
        // A window of its own menu bar takes the key; one without (a plain window, whose keys reach
        // the menus through the main window's bar) is closed from the Window menu.
        if (qobject_cast<QMainWindow*>(window))
            QTest::keyClick(window, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
        else
            ASSERT_TRUE(pickInWindowMenu(f.bar, window, "WindowsClose")) << "Close in the Window menu";
        EXPECT_TRUE(WindowDriver::waitUntil([&] { return shownWindow(w.get()) == nullptr; }))
            << "the window gone";
        EXPECT_EQ(openState(c, f.app), c.closeHides) << "after Close";
    } else {
        // Closed as its frame's close box (the drawer: its triangle) closes it.
        window->close();
        EXPECT_TRUE(WindowDriver::waitUntil([&] { return shownWindow(w.get()) == nullptr; }))
            << "the window gone";
        EXPECT_FALSE(openState(c, f.app)) << "after its close";
    }
    Windows::CloseAll();
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return !openState(c, f.app); })) << "closed with the others";
    f.app.AdoptMainWindow(nullptr);
}

} // namespace

TEST(ToolWindows, EachServesItsFrameItemsAndIsOpenFromItsOpeningToItsClose) {
    for (const FrameCase& c : kWindows) {
        SCOPED_TRACE(c.name);
        drive(c);
    }
}
