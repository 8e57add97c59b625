#include "common/platform/Notifier.h"
#include "common/platform/SignalQuit.h"
#include "common/platform/SingleInstance.h"
#include "common/records/DXCC.h"
#include "common/ui/FontConfigWarmUp.h"
#include "common/ui/KeyringWait.h"
#include "common/ui/WidgetNotifier.h"
#include "logbook/app/App.h"
#include "logbook/app/WinMain.h"
#include "logbook/db/DBModul.h"

#include <QApplication>
#include <QDir>

namespace {

// The log files named on the command line, as whole paths (options are the toolkit's).
QStringList logFilesOf(const QStringList& arguments) {
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(QLatin1Char('-')))
            files << QDir::current().absoluteFilePath(arguments[i]);
    return files;
}

} // namespace

int main(int argc, char** argv) {
    // Read while the toolkit starts, for the window's first text.
    FontConfigWarmUp fonts;
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("Talvor");
    QApplication::setApplicationVersion(QStringLiteral(TALVOR_VERSION));
    // The desktop's SIGTERM at logout, a SIGHUP or a Ctrl+C run the Quit command's sequence, so the
    // settings and every spot received are saved as at a quit from the menu.
    App* quitTarget = nullptr;
    SignalQuit signalQuit([&quitTarget](int) {
        if (quitTarget)
            quitTarget->menu_FileQuit_Action();
        else
            QCoreApplication::quit();
    });
    // The logbook runs once per user: a second start hands its log file to the running one, which
    // comes to the front, and ends here.
    const QStringList files = logFilesOf(QCoreApplication::arguments());
    SingleInstance instance(QStringLiteral("Talvor"));
    const SingleInstance::Outcome claimed = instance.claim(files);
    if (claimed == SingleInstance::Outcome::Forwarded) return 0;
    // A start during another's quit waits for it to end; one that did not end in time is said.
    if (claimed == SingleInstance::Outcome::Ending) {
        WidgetNotifier notifier;
        Notifier::install(&notifier);
        MsgBox(instance.failureText(QStringLiteral("Talvor")));
        Notifier::install(nullptr);
        return 1;
    }
    // The main window's close ends the program; other windows closing must not.
    QApplication::setQuitOnLastWindowClosed(false);
    WidgetNotifier notifier;
    Notifier::install(&notifier);
    // A keyring that waits for its own prompt keeps a call waiting: the operator sees why, and the
    // windows the call did not come from stay usable.
    KeyringWait keyringWait;
    if (claimed == SingleInstance::Outcome::Failed) MsgBox(instance.failureText(QStringLiteral("Talvor")));

    App app;
    quitTarget = &app;
    app.instanceGuard = &instance;
    QObject::connect(&instance, &SingleInstance::activationRequested, &app, &App::ActivationRequested);
    // Scripts may ask before the main window is up; setters are refused until it is.
    app.RegisterScripting();
    app.Event_Open();
    // A log named on the command line opens after the remembered one.
    if (!files.isEmpty()) app.ActivationRequested(files);
    // A quit asked for while start-up still showed its messages has ended the program already.
    if (!app.quitDone) app.OpenMainWindow();
    const int code = app.RunMainLoop();
    // A country-table load still running (a quit during start-up) ends before the application
    // object it reports to: a use of the tables waits for it.
    (void)DXCC::DXCCBaseValid();
    // The log closes while the settings can still be written: its clean close spares the next
    // start the reading of every page.
    DBModul::ClearDBase();
    Notifier::install(nullptr);
    quitTarget = nullptr;
    return code;
}
