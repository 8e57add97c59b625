// The keyboard after the operator's own dialogs, on a real X display with a window manager (the
// offscreen platform activates every window it shows and has no window manager to hand the keyboard
// on when a window closes), the keys typed by the X server: a window the program opens by itself
// while Preferences or a file dialog is up (DX Spots at a spot) does not get the keyboard when the
// operator closes that dialog; the call typed then goes into the call field and Return logs it.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"

#include "common/ui/WidgetNotifier.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/WinAnnDx.h"
#include "logbook/settings/WinConfig.h"
#include "logbook/settings/WinConfig_Form.h"
#include "testing/ScopedNotifier.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <QFileDialog>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

bool exposed(const QWidget* w) {
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

// What the program does on its own while the dialog is up: a spot opens DX Spots, without the
// keyboard. True once it is on the screen and what the window manager did at its mapping has
// reached the program.
bool spotsOpenBySpot() {
    WinAnnDx& spots = WinAnnDx::Get();
    const bool shown = WindowDriver::waitUntil([&] { return exposed(&spots); }, 5000);
    XDisplay::Sync();
    QTest::qWait(150);
    XDisplay::Sync();
    return shown;
}

} // namespace

TEST_F(WinMainEntryTest, AfterTheOperatorsDialogClosesTheKeysGoBackToTheCallField) {
    if (XDisplay::RunTestThere()) return;
    WidgetNotifier boxes;
    const ScopedNotifier shown(boxes, notes.notifier, [] {
        Windows::Close(QStringLiteral("WinConfig"));
        Windows::Close(QStringLiteral("WinAnnDx"));
    });
    WinConfigForm::install();
    makeLog();
    showForTyping();

    // Each case opens the operator's dialog and, once it is up and active, lets a spot open DX
    // Spots and closes the dialog with the operator's key (from the dialog's own loop where it has
    // one); it answers the dialog's window.
    struct Case {
        const char* what;
        const char* call;
        std::function<WId()> openAndClose;
    };
    const auto closeWith = [](QWidget* dialog, const char* key) -> WId {
        if (!WindowDriver::waitUntil([&] { return exposed(dialog) && dialog->isActiveWindow(); }, 5000)) {
            ADD_FAILURE() << "the dialog came up active";
            return 0;
        }
        const WId id = dialog->winId();
        EXPECT_TRUE(spotsOpenBySpot()) << "DX Spots came up";
        EXPECT_TRUE(dialog->isActiveWindow()) << "DX Spots took the keyboard from the dialog";
        XDisplay::TypeAtKeyboard({}, {QLatin1String(key)});
        return id;
    };
    const auto preferences = [&](const char* key) {
        return [&closeWith, key]() -> WId {
            Windows::ShowModal(QStringLiteral("WinConfig"));
            const WId id = closeWith(WinConfig::IfOpen(), key);
            EXPECT_TRUE(WindowDriver::waitUntil([] { return WinConfig::IfOpen() == nullptr; }, 5000))
                << "Preferences closed";
            return id;
        };
    };
    const Case cases[] = {
        {"Preferences closed with Escape", "DL6PSA", preferences("Escape")},
        {"Preferences closed with the window manager's Alt+F4", "DL6PSB", preferences("alt+F4")},
        {"Log, Open Log closed with Escape", "DL6PSC",
         [&]() -> WId {
             WId id = 0;
             QTimer watch;
             watch.setInterval(20);
             QObject::connect(&watch, &QTimer::timeout, [&] {
                 auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                 if (!exposed(dialog)) return;
                 watch.stop();
                 id = closeWith(dialog, "Escape");
             });
             watch.start();
             EXPECT_TRUE(w->menu_LogOpenLog_Action());
             EXPECT_NE(id, WId(0)) << "the file dialog came up";
             return id;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(readyForACall()) << "the main window active";

        const WId dialog = c.openAndClose();
        // The operator types once the window manager has handed the keyboard on from the dialog,
        // and a moment later, as operators do.
        XDisplay::KeyboardHandedOnFrom(dialog);
        QTest::qWait(300);
        XDisplay::Sync();
        ASSERT_TRUE(XDisplay::TypeAtKeyboard(QLatin1String(c.call), {QStringLiteral("Return")}));
        EXPECT_TRUE(WindowDriver::waitUntil(
            [&] {
                return text("select count(*) from logbook where callsign=?", {QLatin1String(c.call)}) ==
                       QLatin1String("1");
            },
            5000))
            << c.call << " logged; the call field holds \"" << w->EditCall->text().toStdString()
            << "\", the active window is "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                             : "none");
        EXPECT_EQ(QApplication::activeWindow(), w.get());
        Windows::Close(QStringLiteral("WinAnnDx"));
        EXPECT_TRUE(WindowDriver::waitUntil([] { return !WinAnnDx::Exists(); })) << "DX Spots closed";
    }
}
