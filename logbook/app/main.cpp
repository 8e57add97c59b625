#include "common/platform/Notifier.h"
#include "common/ui/WidgetNotifier.h"
#include "logbook/app/App.h"
#include "logbook/app/WinMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("Talvor");
    // The main window's close ends the program; other windows closing must not.
    QApplication::setQuitOnLastWindowClosed(false);
    WidgetNotifier notifier;
    Notifier::install(&notifier);

    App app;
    // Scripts may ask before the main window is up; setters are refused until it is.
    app.RegisterScripting();
    app.Event_Open();
    // A quit asked for while start-up still showed its messages has ended the program already.
    if (!app.quitDone) app.OpenMainWindow();
    const int code = app.RunMainLoop();
    Notifier::install(nullptr);
    return code;
}
