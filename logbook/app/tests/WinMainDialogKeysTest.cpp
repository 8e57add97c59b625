// The keyboard after the operator's own dialogs, on a real X display with a window manager (the
// offscreen platform activates every window it shows and has no window manager to hand the keyboard
// on when a window closes), the keys typed by the X server: a window the program opens by itself
// while Preferences or a file dialog is up (DX Spots at a spot) does not get the keyboard when the
// operator closes that dialog; the call typed then goes into the call field and Return logs it.
#include "logbook/app/tests/WinMainEntryTestSupport.h"
#include "logbook/app/tests/KeysIntoWindow.h"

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

// What each test here sets up: the boxes shown as windows, the operator's dialogs, DX Spots and any
// notice gone at its end, and a watch on the keys a window is given, installed before the
// keyboard's return watches the program so that it sees what that leaves to the window.
struct DialogScene {
    KeysInto spotKeys;
    WidgetNotifier boxes;
    ScopedNotifier shown;
    explicit DialogScene(Notifier& back)
        : shown(boxes, back, [this] {
            Windows::Close(QStringLiteral("WinConfig"));
            Windows::Close(QStringLiteral("WinAnnDx"));
            for (QDialog* notice : boxes.notices())
                delete notice;
        }) {
        WinConfigForm::install();
    }
};

} // namespace

TEST_F(WinMainEntryTest, AfterTheOperatorsDialogClosesTheKeysGoBackToTheCallField) {
    if (XDisplay::RunTestThere()) return;
    DialogScene scene(notes.notifier);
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

} // namespace

// The same on a busy machine, where the program runs again only a while after the operator's
// dialog goes: the program is stopped from the dialog's unmapping until a second after the call was
// typed. The keys typed meanwhile go to the call field, in their order; a window the operator went
// to themselves (a click into DX Spots while the program is stopped, Alt+Tab to it once the
// keyboard is back) keeps the keys typed there.
TEST_F(WinMainEntryTest, OnABusyMachineTheKeysTypedAsTheOperatorsDialogGoesReachTheCallField) {
    if (XDisplay::RunTestThere()) return;
    DialogScene scene(notes.notifier);
    KeysInto& spotKeys = scene.spotKeys;
    WidgetNotifier& boxes = scene.boxes;
    makeLog();
    showForTyping();

    enum class Then { Stopped, StoppedClickIntoSpots, AltTabToSpots };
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
        {"Preferences", "DL6PSP", Then::Stopped, preferences, preferencesDialog},
        {"Log, Open Log", "DL6PSQ", Then::Stopped, [&] { EXPECT_TRUE(w->menu_LogOpenLog_Action()); }, modal},
        {"a question", "DL6PSR", Then::Stopped,
         [&] {
             EXPECT_EQ(boxes.question(QStringLiteral("Delete the QSO?"),
                                      {QStringLiteral("Yes"), QStringLiteral("No")}, 0, 1),
                       1);
         },
         modal},
        {"Preferences, then a click into DX Spots", "DL6PSS", Then::StoppedClickIntoSpots, preferences,
         preferencesDialog},
        {"Preferences, then Alt+Tab to DX Spots", "DL6PST", Then::AltTabToSpots, preferences,
         preferencesDialog},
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
            XDisplay::Stop stop;
            stop.typed = {{call, {QStringLiteral("Return")}}};
            if (c.then == Then::StoppedClickIntoSpots) {
                const std::optional<QPoint> at = clear(WinAnnDx::Get(), *w);
                EXPECT_TRUE(at.has_value()) << "no place of DX Spots lies beside the main window";
                if (at) stop.clickAt = *at;
            }
            EXPECT_TRUE(XDisplay::StoppedAsItGoes(dialog, stop));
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
        if (c.then == Then::Stopped) {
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

namespace {

// Opens the operator's dialog (returning once it closed, or at once where it has no loop of its
// own) and answers it once it is up.
enum class Dialog { Preferences, OpenLog, Question };
void openDialog(Dialog dialog, WinMain& w, WidgetNotifier& boxes) {
    switch (dialog) {
    case Dialog::Preferences:
        Windows::ShowModal(QStringLiteral("WinConfig"));
        return;
    case Dialog::OpenLog:
        EXPECT_TRUE(w.menu_LogOpenLog_Action());
        return;
    case Dialog::Question:
        EXPECT_EQ(boxes.question(QStringLiteral("Delete the QSO?"),
                                 {QStringLiteral("Yes"), QStringLiteral("No")}, 0, 1),
                  1);
        return;
    }
}
QWidget* dialogUp(Dialog dialog) {
    return dialog == Dialog::Preferences ? static_cast<QWidget*>(WinConfig::IfOpen())
                                         : QApplication::activeModalWidget();
}


} // namespace

// Once the keyboard is back in the call field after the operator's dialog (DX Spots opened by a
// spot while it was up), the operator goes to DX Spots by its title bar or by a task bar's
// activation (_NET_ACTIVE_WINDOW): what they type there is DX Spots', and its Return does not log
// the form's QSO.
TEST_F(WinMainEntryTest, AfterTheKeyboardsReturnAWindowTheOperatorActivatesKeepsItsKeys) {
    if (XDisplay::RunTestThere()) return;
    DialogScene scene(notes.notifier);
    KeysInto& spotKeys = scene.spotKeys;
    makeLog();
    showForTyping();

    struct Case {
        const char* what;
        OperatorGoes by;
    };
    const Case cases[] = {
        {"a click on its title bar", OperatorGoes::ByTitleBar},
        {"a task bar's activation", OperatorGoes::ByTaskBar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(readyForACall()) << "the main window active";
        ASSERT_TRUE(XDisplay::TypeAtKeyboard(QStringLiteral("DL6TQ")));
        spotKeys.typed.clear();

        bool closed = false;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* dialog = WinConfig::IfOpen();
            if (!exposed(dialog) || !dialog->isActiveWindow()) return;
            watch.stop();
            EXPECT_TRUE(spotsOpenBySpot()) << "DX Spots came up";
            closed = XDisplay::TypeAtKeyboard({}, {QStringLiteral("Escape")});
        });
        watch.start();
        Windows::ShowModal(QStringLiteral("WinConfig"));
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return closed && WinConfig::IfOpen() == nullptr; }, 10000))
            << "Preferences came up and closed";
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return QApplication::activeWindow() == w.get(); }, 5000))
            << "the keyboard came back to the main window; the active window is "
            << activeName().toStdString();
        // The operator moves on a moment later.
        QTest::qWait(300);
        XDisplay::Sync();

        goAndType(WinAnnDx::Get(), *w, c.by, spotKeys);
        EXPECT_EQ(w->EditCall->text(), QStringLiteral("DL6TQ"))
            << "keys typed into DX Spots went to the call field";
        EXPECT_EQ(text("select count(*) from logbook where callsign like 'DL6TQ%'"), QLatin1String("0"))
            << "DX Spots' Return logged the form's QSO";
        spotKeys.window = nullptr;
        Windows::Close(QStringLiteral("WinAnnDx"));
        EXPECT_TRUE(WindowDriver::waitUntil([] { return !WinAnnDx::Exists(); })) << "DX Spots closed";
    }
}

// The program stopped from the dialog's unmapping until a second after the keys (as a busy machine
// stops it), with a window of the program's own up meanwhile (DX Spots at a spot, or a notice that
// takes no keyboard): every key typed after the dialog's close acts in the main window as typed
// there with the keyboard back: its shortcuts (Log, Clear; Save QSO), Tab's move to the next field
// with the field's text selected (what is typed there replaces it), the call and Return.
TEST_F(WinMainEntryTest, StoppedAsTheOperatorsDialogGoesTheKeysActAsTypedInTheMainWindow) {
    if (XDisplay::RunTestThere()) return;
    DialogScene scene(notes.notifier);
    WidgetNotifier& boxes = scene.boxes;
    makeLog();
    showForTyping();
    // The date and time the clock's (their fields skipped by Tab): the field after the call is the
    // frequency.
    w->PopupDate->setCurrentIndex(1);
    w->PopupDate_Change();
    // The paper QSL letter that Log, Clear and a save give the next QSO, as the settings give it.
    w->EditQSLDefaultText = QStringLiteral("W");
    const auto stored = [](const QString& call) {
        return text("select band || '/' || qrg || '/' || mode || '/' || rsttx || '/' || rstrx from logbook "
                    "where callsign=?",
                    {call});
    };
    const auto count = [](const QString& call) {
        return text("select count(*) from logbook where callsign like ?", {call}).toInt();
    };

    // What a call, Tab, a report and Return store when typed with the keyboard in the call field.
    ASSERT_TRUE(readyForACall());
    ASSERT_TRUE(XDisplay::TypeAtKeyboard(QStringLiteral("DL6PSU"), {QStringLiteral("Tab")}));
    ASSERT_TRUE(XDisplay::TypeAtKeyboard(QStringLiteral("599"), {QStringLiteral("Return")}));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return count(QStringLiteral("DL6PSU")) == 1; }, 5000))
        << "the keys typed with the keyboard back stored nothing; the frequency field holds \""
        << w->EditQRG->text().toStdString() << "\", the focus is in "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    const QString typedBack = stored(QStringLiteral("DL6PSU"));

    enum class Meanwhile { Spots, Notice };
    struct Case {
        const char* what;
        Meanwhile meanwhile;
        Dialog dialog;
        const char* closeKey;
        QList<XDisplay::Typed> typed;
        // The call field's text once the keys acted (unchecked when null), and the call whose QSO
        // they stored (none when null), stored as the same keys store with the keyboard back or
        // only stored.
        const char* callField;
        const char* storedCall;
        bool asTypedBack;
    };
    const Case cases[] = {
        {"Log, Clear between two calls",
         Meanwhile::Spots,
         Dialog::Preferences,
         "Escape",
         {{QStringLiteral("DL6XXX"), {QStringLiteral("ctrl+w")}}, {QStringLiteral("DL6OEA"), {}}},
         "DL6OEA",
         nullptr,
         false},
        {"Save QSO",
         Meanwhile::Spots,
         Dialog::Preferences,
         "Escape",
         {{QStringLiteral("DL6OEB"), {QStringLiteral("ctrl+shift+l")}}},
         nullptr,
         "DL6OEB",
         false},
        {"a call, Tab, a report and Return",
         Meanwhile::Spots,
         Dialog::Preferences,
         "Escape",
         {{QStringLiteral("DL6PSV"), {QStringLiteral("Tab")}},
          {QStringLiteral("599"), {QStringLiteral("Return")}}},
         nullptr,
         "DL6PSV",
         true},
        {"a notice, Preferences closed with Escape",
         Meanwhile::Notice,
         Dialog::Preferences,
         "Escape",
         {{QStringLiteral("DL6PNA"), {QStringLiteral("Return")}}},
         nullptr,
         "DL6PNA",
         false},
        {"a notice, Preferences closed with Alt+F4",
         Meanwhile::Notice,
         Dialog::Preferences,
         "alt+F4",
         {{QStringLiteral("DL6PNB"), {QStringLiteral("Return")}}},
         nullptr,
         "DL6PNB",
         false},
        {"a notice, Log, Open Log",
         Meanwhile::Notice,
         Dialog::OpenLog,
         "Escape",
         {{QStringLiteral("DL6PNC"), {QStringLiteral("Return")}}},
         nullptr,
         "DL6PNC",
         false},
        {"a notice, the delete question",
         Meanwhile::Notice,
         Dialog::Question,
         "Escape",
         {{QStringLiteral("DL6PND"), {QStringLiteral("Return")}}},
         nullptr,
         "DL6PND",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(readyForACall()) << "the main window active";

        bool acted = false;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* up = dialogUp(c.dialog);
            if (!exposed(up) || !up->isActiveWindow()) return;
            watch.stop();
            acted = true;
            if (c.meanwhile == Meanwhile::Spots) {
                EXPECT_TRUE(spotsOpenBySpot()) << "DX Spots came up";
            } else {
                boxes.notice(QStringLiteral("TRX#1 Control Port lost: /dev/pts/9"));
                EXPECT_TRUE(WindowDriver::waitUntil(
                    [&] { return !boxes.notices().isEmpty() && exposed(boxes.notices().front()); }, 5000))
                    << "the notice came up";
                XDisplay::Sync();
                QTest::qWait(150);
                XDisplay::Sync();
            }
            EXPECT_TRUE(up->isActiveWindow()) << "the program's own window took the keyboard from the dialog";
            XDisplay::Stop stop;
            stop.closeKey = QLatin1String(c.closeKey);
            stop.typed = c.typed;
            EXPECT_TRUE(XDisplay::StoppedAsItGoes(up, stop));
        });
        watch.start();
        openDialog(c.dialog, *w, boxes);
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return acted; }, 10000)) << "the dialog came up active";
        EXPECT_TRUE(WindowDriver::waitUntil([&] { return dialogUp(c.dialog) == nullptr; }, 5000))
            << "the dialog closed";

        const QString storedCall = QLatin1String(c.storedCall);
        EXPECT_TRUE(WindowDriver::waitUntil(
            [&] {
                return c.storedCall ? count(storedCall) == 1
                                    : w->EditCall->text() == QLatin1String(c.callField);
            },
            5000))
            << "the call field holds \"" << w->EditCall->text().toStdString() << "\", the active window is "
            << activeName().toStdString();
        if (c.callField) {
            EXPECT_EQ(w->EditCall->text(), QLatin1String(c.callField));
        }
        if (c.asTypedBack) {
            EXPECT_EQ(stored(storedCall), typedBack);
        }
        EXPECT_EQ(QApplication::activeWindow(), w.get())
            << "the active window is " << activeName().toStdString();
        Windows::Close(QStringLiteral("WinAnnDx"));
        for (QDialog* notice : boxes.notices())
            delete notice;
        EXPECT_TRUE(WindowDriver::waitUntil([&] { return !WinAnnDx::Exists() && boxes.notices().isEmpty(); }))
            << "DX Spots and the notice closed";
    }
}
