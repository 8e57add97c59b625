// The ADIF import's file dialog belongs to the import window, on a real X display with openbox and
// the keys typed by the X server: Ctrl+I in the main window opens the import window with its Open
// dialog over it; Escape closes the dialog and the keyboard goes back to the import window, where
// the next Return presses its "Close" (no file was chosen); then the keyboard is back in the main
// window. With Qt's own dialog and with GTK's, as a desktop's platform theme gives it.
#include "cartelle/WinADIFImport.h"
#include "cartelle/tests/CartelleTest.h"
#include "common/ui/WidgetNotifier.h"
#include "testing/ScopedNotifier.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace cartelle;
using namespace cartelle::test;

namespace {

bool exposed(const QWidget* w) {
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

// GTK's dialog: the window the window manager made active is none of the program's, while the
// dialog's widget is up (shown, but not on the screen, where GTK draws the dialog).
WId platformDialogActive() {
    bool up = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->testAttribute(Qt::WA_DontShowOnScreen))
            up = true;
    const WId active = XDisplay::ActiveWindow();
    return up && active != 0 && QWidget::find(active) == nullptr ? active : 0;
}

// Qt's own dialog, up with the keyboard.
WId qtDialogActive() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return exposed(dialog) && dialog->isActiveWindow() ? dialog->winId() : 0;
}

void escapeFromTheImportsDialog(WId (*dialogActive)()) {
    Editor e;
    WidgetNotifier boxes;
    ScopedNotifier shown(boxes, e.session.notifier, [&] {
        if (e.win->adifImport) e.win->adifImport->close();
    });
    e.win->show();
    e.win->raise();
    e.win->activateWindow();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return exposed(e.win.get()) && e.win->isActiveWindow(); }, 10000))
        << "the main window active";
    XDisplay::Sync();

    // Escape once the dialog is up with the keyboard (from the dialog's own loop).
    WId dialog = 0;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!(dialog = dialogActive())) return;
        watch.stop();
        XDisplay::Sync();
        XDisplay::TypeAtKeyboard({}, {QStringLiteral("Escape")});
    });
    watch.start();
    ASSERT_TRUE(XDisplay::TypeAtKeyboard({}, {QStringLiteral("ctrl+i")}));
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return dialog != 0 && e.win->adifImport && e.win->adifImport->fileAsked(); }, 30000))
        << "the import window came up, its dialog over it with the keyboard, and Escape closed the dialog";
    QPointer<WinADIFImport> import = e.win->adifImport;
    EXPECT_EQ(import->PushOkay->text(), "Close");

    // The operator types once the window manager has handed the keyboard on from the dialog, and a
    // moment later, as operators do.
    XDisplay::KeyboardHandedOnFrom(dialog);
    QTest::qWait(300);
    XDisplay::Sync();
    EXPECT_EQ(QApplication::activeWindow(), import.data())
        << "the active window is "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
    ASSERT_TRUE(XDisplay::TypeAtKeyboard({}, {QStringLiteral("Return")}));
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return import.isNull(); }, 5000)) << "Return closed the import window";
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return e.win->isActiveWindow(); }, 5000))
        << "the keyboard went back to the main window";
}

} // namespace

TEST(CartelleImportDialogKeys, EscapeFromQtsDialogGivesTheKeyboardBackToTheImportWindow) {
    if (XDisplay::RunTestThere()) return;
    escapeFromTheImportsDialog(&qtDialogActive);
}

TEST(CartelleImportDialogKeys, EscapeFromGtksDialogGivesTheKeyboardBackToTheImportWindow) {
    if (XDisplay::RunTestThere({QStringLiteral("QT_QPA_PLATFORMTHEME=gtk3")})) return;
    ASSERT_TRUE(XDisplay::GtkDesktop()) << "Qt's dialogs are not GTK's (is qt6-gtk-platformtheme installed?)";
    escapeFromTheImportsDialog(&platformDialogActive);
}
