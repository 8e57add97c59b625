// The keyboard after the operator's file and colour dialogs where the desktop gives Qt programs GTK's own
// (Debian's qt6-gtk-platformtheme with QT_QPA_PLATFORMTHEME=gtk3): the window the operator types in
// then is GTK's, none of Qt's, and the window manager would give the keyboard to the window it
// mapped last (DX Spots at a spot, a notice) as GTK's goes. On a real X display with openbox, the
// keys typed by the X server: the call typed after Escape closes the dialog goes into the call field
// and Return stores it, with the program running and with it stopped as the dialog goes; and once
// the keyboard is back, a window the operator goes to next keeps the keys typed there.
#include "logbook/app/tests/WinMainEntryTestSupport.h"
#include "logbook/app/tests/KeysIntoWindow.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"

#include "common/ui/WidgetNotifier.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/WinAnnDx.h"
#include "testing/ScopedNotifier.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <QDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <optional>

namespace {

// The window the window manager made active while it is none of the program's: GTK's dialog. 0
// while there is none.
WId platformWindowActive() {
    const WId active = XDisplay::ActiveWindow();
    return active != 0 && QWidget::find(active) == nullptr ? active : 0;
}

// The dialog's widget while it is up: shown, but off the screen, where GTK draws the dialog.
QDialog* platformDialogUp() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->testAttribute(Qt::WA_DontShowOnScreen))
            return d;
    return nullptr;
}

} // namespace

TEST_F(WinMainEntryTest, AfterTheDesktopsOwnDialogClosesTheKeysGoBackToTheCallField) {
    if (XDisplay::RunTestThere({QStringLiteral("QT_QPA_PLATFORMTHEME=gtk3")})) return;
    ASSERT_TRUE(XDisplay::GtkDesktop()) << "Qt's dialogs are not GTK's (is qt6-gtk-platformtheme installed?)";
    KeysInto spotKeys;
    WidgetNotifier boxes;
    ScopedNotifier shown(boxes, notes.notifier, [&] {
        Windows::Close(QStringLiteral("WinAnnDx"));
        for (QDialog* notice : boxes.notices())
            delete notice;
    });
    makeLog();
    showForTyping();

    enum class Dialog { OpenLog, ExportSaveAs, Colour };
    enum class Meanwhile { Spots, Notice };
    struct Case {
        const char* what;
        Dialog dialog;
        Meanwhile meanwhile;
        bool stopped; // the program stopped from the dialog's going until a second after the keys
        const char* call;
    };
    const Case cases[] = {
        {"Log, Open Log, running", Dialog::OpenLog, Meanwhile::Spots, false, "DL6GCA"},
        {"Log, Export ADIF's Save As, running", Dialog::ExportSaveAs, Meanwhile::Spots, false, "DL6GCB"},
        {"Log, Open Log, stopped", Dialog::OpenLog, Meanwhile::Spots, true, "DL6GCC"},
        {"Log, Export ADIF's Save As, stopped", Dialog::ExportSaveAs, Meanwhile::Spots, true, "DL6GCD"},
        {"a notice, Log, Open Log, stopped", Dialog::OpenLog, Meanwhile::Notice, true, "DL6GCE"},
        {"a notice, Log, Export ADIF's Save As, running", Dialog::ExportSaveAs, Meanwhile::Notice, false, "DL6GCF"},
        // The colour dialog, as the colour settings open it.
        {"a colour, running", Dialog::Colour, Meanwhile::Spots, false, "DL6GCG"},
        {"a colour, stopped", Dialog::Colour, Meanwhile::Spots, true, "DL6GCH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(readyForACall()) << "the main window active";
        spotKeys.typed.clear();
        const QString call = QLatin1String(c.call);

        // Once GTK's dialog is up with the keyboard, the program opens a window by itself and the
        // operator closes the dialog with Escape (from the dialog's own loop).
        WId gtkWindow = 0;
        bool acted = false;
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QDialog* dialog = platformDialogUp();
            if (!dialog || !(gtkWindow = platformWindowActive())) return;
            watch.stop();
            acted = true;
            EXPECT_FALSE(exposed(dialog)) << "the dialog is Qt's own, not GTK's";
            if (c.meanwhile == Meanwhile::Spots) {
                WinAnnDx& spots = WinAnnDx::Get();
                EXPECT_TRUE(WindowDriver::waitUntil([&] { return exposed(&spots); }, 5000)) << "DX Spots came up";
                spotKeys.window = &spots;
            } else {
                boxes.notice(QStringLiteral("TRX#1 Control Port lost: /dev/pts/9"));
                EXPECT_TRUE(WindowDriver::waitUntil(
                    [&] { return !boxes.notices().isEmpty() && exposed(boxes.notices().front()); }, 5000))
                    << "the notice came up";
            }
            // What the window manager did at the new window's mapping has reached the program.
            XDisplay::Sync();
            QTest::qWait(150);
            XDisplay::Sync();
            EXPECT_EQ(platformWindowActive(), gtkWindow) << "the program's own window took the keyboard from GTK's";
            if (!c.stopped) {
                XDisplay::TypeAtKeyboard({}, {QStringLiteral("Escape")});
                return;
            }
            XDisplay::Stop stop;
            stop.typed = {{call, {QStringLiteral("Return")}}};
            EXPECT_TRUE(XDisplay::StoppedAsItGoes(dialog, stop));
        });
        watch.start();
        if (c.dialog == Dialog::OpenLog)
            EXPECT_TRUE(w->menu_LogOpenLog_Action());
        else if (c.dialog == Dialog::ExportSaveAs)
            EXPECT_TRUE(w->menu_LogExportADIF_Action());
        else
            EXPECT_EQ(boxes.pickColour(0xFF0000u, QStringLiteral("Select a colour")), std::nullopt);
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return acted; }, 20000)) << "GTK's dialog came up active";
        EXPECT_EQ(platformDialogUp(), nullptr) << "the dialog closed";

        if (!c.stopped) {
            // The operator types once the window manager has handed the keyboard on from the
            // dialog, and a moment later, as operators do.
            XDisplay::KeyboardHandedOnFrom(gtkWindow);
            QTest::qWait(300);
            XDisplay::Sync();
            ASSERT_TRUE(XDisplay::TypeAtKeyboard(call, {QStringLiteral("Return")}));
        }
        EXPECT_TRUE(WindowDriver::waitUntil(
            [&] { return text("select count(*) from logbook where callsign=?", {call}) == QLatin1String("1"); },
            5000))
            << c.call << " stored; the call field holds \"" << w->EditCall->text().toStdString()
            << "\", DX Spots was given \"" << spotKeys.typed.toStdString() << "\", the active window is "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
        EXPECT_EQ(spotKeys.typed, QString()) << "keys went to DX Spots";
        EXPECT_EQ(QApplication::activeWindow(), w.get());
        spotKeys.window = nullptr;
        Windows::Close(QStringLiteral("WinAnnDx"));
        for (QDialog* notice : boxes.notices())
            delete notice;
        EXPECT_TRUE(WindowDriver::waitUntil([&] { return !WinAnnDx::Exists() && boxes.notices().isEmpty(); }))
            << "DX Spots and the notice closed";
    }
}

// The operator's next move after GTK's dialog gave the keyboard back: DX Spots, opened by a spot
// while the dialog was up, activated by a click on its title bar or by a task bar, is given what is
// typed there, and nothing of it reaches the call field or logs the form's QSO.
TEST_F(WinMainEntryTest, AfterTheDesktopsOwnDialogAWindowTheOperatorActivatesKeepsItsKeys) {
    if (XDisplay::RunTestThere({QStringLiteral("QT_QPA_PLATFORMTHEME=gtk3")})) return;
    ASSERT_TRUE(XDisplay::GtkDesktop()) << "Qt's dialogs are not GTK's (is qt6-gtk-platformtheme installed?)";
    KeysInto spotKeys;
    WidgetNotifier boxes;
    ScopedNotifier shown(boxes, notes.notifier, [] { Windows::Close(QStringLiteral("WinAnnDx")); });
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

        WId gtkWindow = 0;
        bool closed = false;
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!platformDialogUp() || !(gtkWindow = platformWindowActive())) return;
            watch.stop();
            WinAnnDx& spots = WinAnnDx::Get();
            EXPECT_TRUE(WindowDriver::waitUntil([&] { return exposed(&spots); }, 5000)) << "DX Spots came up";
            XDisplay::Sync();
            QTest::qWait(150);
            XDisplay::Sync();
            closed = XDisplay::TypeAtKeyboard({}, {QStringLiteral("Escape")});
        });
        watch.start();
        EXPECT_TRUE(w->menu_LogOpenLog_Action());
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return closed && platformDialogUp() == nullptr; }, 20000))
            << "GTK's dialog came up active and closed";
        XDisplay::KeyboardHandedOnFrom(gtkWindow);
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return QApplication::activeWindow() == w.get(); }, 5000))
            << "the keyboard came back to the main window; the active window is " << activeName().toStdString();
        // GTK takes its dialog off the screen over its own connection, later on a busy machine: the
        // operator's click goes to what is on the screen once it has gone.
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !XDisplay::StackingOrder().contains(gtkWindow); }, 20000))
            << "GTK's dialog stayed on the screen";
        // The operator moves on a moment later.
        QTest::qWait(300);
        XDisplay::Sync();

        goAndType(WinAnnDx::Get(), *w, c.by, spotKeys);
        EXPECT_EQ(w->EditCall->text(), QStringLiteral("DL6TQ")) << "keys typed into DX Spots went to the call field";
        EXPECT_EQ(text("select count(*) from logbook where callsign like 'DL6TQ%'"), QLatin1String("0"))
            << "DX Spots' Return logged the form's QSO";
        spotKeys.window = nullptr;
        Windows::Close(QStringLiteral("WinAnnDx"));
        EXPECT_TRUE(WindowDriver::waitUntil([] { return !WinAnnDx::Exists(); })) << "DX Spots closed";
    }
}
