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
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <optional>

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

namespace {

// A place of `window` that `other` does not cover (`window` is moved to the screen's far corner when
// there is none), in the screen's coordinates.
std::optional<QPoint> clear(QWidget& window, const QWidget& other) {
    const auto find = [&]() -> std::optional<QPoint> {
        const QRect inside = window.geometry().adjusted(20, 20, -20, -20);
        for (const QPoint& p : {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight()})
            if (!other.frameGeometry().contains(p)) return p;
        return std::nullopt;
    };
    if (std::optional<QPoint> p = find()) return p;
    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.right() - window.frameGeometry().width(), screen.bottom() - window.frameGeometry().height());
    WindowDriver::waitUntil([&] { return find().has_value(); }, 2000);
    XDisplay::Sync();
    return find();
}

// The keys that reach a window's own handling: the key presses its focus widget (or the window)
// is given after the program's own filters had them.
class KeysInto final : public QObject {
public:
    QWidget* window = nullptr;
    QString typed;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !window || !o->isWidgetType()) return false;
        const QWidget* first = window->focusWidget() ? window->focusWidget() : window;
        if (o == first) typed += static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return ? QStringLiteral("<Return>")
                                                                                     : static_cast<QKeyEvent*>(e)->text();
        return false;
    }
};

} // namespace

// The same on a busy machine, where the window manager hands the keyboard to DX Spots as the
// operator's dialog goes and the program asks for it back only when it runs again: the program is
// held from the dialog's unmapping until a second after the call was typed. The keys typed while
// the keyboard is on its way back go to the call field, in their order; a window the operator went
// to themselves (a click into DX Spots while the program is held, Alt+Tab to it once the keyboard is
// back) keeps the keys typed there.
TEST_F(WinMainEntryTest, OnABusyMachineTheKeysTypedAsTheOperatorsDialogGoesReachTheCallField) {
    if (XDisplay::RunTestThere()) return;
    // Before the keyboard's return watches the program, so that it sees what that leaves to the
    // window.
    KeysInto spotKeys;
    qApp->installEventFilter(&spotKeys);
    WidgetNotifier boxes;
    const ScopedNotifier shown(boxes, notes.notifier, [] {
        Windows::Close(QStringLiteral("WinConfig"));
        Windows::Close(QStringLiteral("WinAnnDx"));
    });
    WinConfigForm::install();
    makeLog();
    showForTyping();

    enum class Then { Held, HeldClickIntoSpots, AltTabToSpots };
    struct Case {
        const char* what;
        const char* call;
        Then then;
        // Opens the operator's dialog (returning once it closed, or at once), and answers it once
        // it is up.
        std::function<void()> open;
        std::function<QWidget*()> dialog;
    };
    const auto preferences = [] { Windows::ShowModal(QStringLiteral("WinConfig")); };
    const auto preferencesDialog = []() -> QWidget* { return WinConfig::IfOpen(); };
    const auto modal = []() -> QWidget* { return QApplication::activeModalWidget(); };
    const Case cases[] = {
        {"Preferences", "DL6PSP", Then::Held, preferences, preferencesDialog},
        {"Log, Open Log", "DL6PSQ", Then::Held, [&] { EXPECT_TRUE(w->menu_LogOpenLog_Action()); }, modal},
        {"a question", "DL6PSR", Then::Held,
         [&] {
             EXPECT_EQ(boxes.question(QStringLiteral("Delete the QSO?"),
                                      {QStringLiteral("Yes"), QStringLiteral("No")}, 0, 1),
                       1);
         },
         modal},
        {"Preferences, then a click into DX Spots", "DL6PSS", Then::HeldClickIntoSpots, preferences,
         preferencesDialog},
        {"Preferences, then Alt+Tab to DX Spots", "DL6PST", Then::AltTabToSpots, preferences, preferencesDialog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(readyForACall()) << "the main window active";
        spotKeys.typed.clear();
        const QString call = QLatin1String(c.call);

        // Once the dialog is up and active, a spot opens DX Spots, and the dialog is closed with
        // Escape (from the dialog's own loop where it has one).
        bool acted = false;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* dialog = c.dialog();
            if (!exposed(dialog) || !dialog->isActiveWindow()) return;
            watch.stop();
            acted = true;
            EXPECT_TRUE(spotsOpenBySpot()) << "DX Spots came up";
            spotKeys.window = &WinAnnDx::Get();
            EXPECT_TRUE(dialog->isActiveWindow()) << "DX Spots took the keyboard from the dialog";
            if (c.then == Then::AltTabToSpots) {
                XDisplay::TypeAtKeyboard({}, {QStringLiteral("Escape")});
                return;
            }
            XDisplay::Hold hold;
            hold.text = call;
            hold.keys = {QStringLiteral("Return")};
            if (c.then == Then::HeldClickIntoSpots) {
                const std::optional<QPoint> at = clear(WinAnnDx::Get(), *w);
                EXPECT_TRUE(at.has_value()) << "no place of DX Spots lies beside the main window";
                if (at) hold.clickAt = *at;
            }
            EXPECT_TRUE(XDisplay::HeldAsItGoes(dialog, hold));
        });
        watch.start();
        c.open();
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return acted; }, 10000)) << "the dialog came up active";
        EXPECT_TRUE(WindowDriver::waitUntil([] { return WinConfig::IfOpen() == nullptr; }, 5000))
            << "Preferences closed";

        if (c.then == Then::AltTabToSpots) {
            // The keyboard back in the call field, the operator goes to DX Spots and types there.
            EXPECT_TRUE(WindowDriver::waitUntil([&] { return QApplication::activeWindow() == w.get(); }, 5000));
            XDisplay::TypeAtKeyboard({}, {QStringLiteral("alt+Tab")});
            ASSERT_TRUE(WindowDriver::waitUntil(
                [] { return QApplication::activeWindow() == &WinAnnDx::Get(); }, 5000))
                << "Alt+Tab went to DX Spots";
            ASSERT_TRUE(XDisplay::TypeAtKeyboard(call, {QStringLiteral("Return")}));
        }
        if (c.then == Then::Held) {
            EXPECT_TRUE(WindowDriver::waitUntil(
                [&] { return text("select count(*) from logbook where callsign=?", {call}) == QLatin1String("1"); },
                5000))
                << c.call << " logged; the call field holds \"" << w->EditCall->text().toStdString()
                << "\", DX Spots was given \"" << spotKeys.typed.toStdString() << '"';
            EXPECT_EQ(spotKeys.typed, QString()) << "keys went to DX Spots";
        } else {
            EXPECT_TRUE(WindowDriver::waitUntil([&] { return spotKeys.typed.endsWith(QStringLiteral("<Return>")); }, 5000))
                << "DX Spots was given \"" << spotKeys.typed.toStdString() << '"';
            EXPECT_EQ(spotKeys.typed, call + QStringLiteral("<Return>"));
            EXPECT_EQ(w->EditCall->text(), QString()) << "keys typed into DX Spots went to the call field";
            EXPECT_EQ(text("select count(*) from logbook where callsign=?", {call}), QLatin1String("0"));
        }
        spotKeys.window = nullptr;
        Windows::Close(QStringLiteral("WinAnnDx"));
        EXPECT_TRUE(WindowDriver::waitUntil([] { return !WinAnnDx::Exists(); })) << "DX Spots closed";
    }
}
