#include "common/platform/Notifier.h"
#include "common/platform/ProgramStart.h"
#include "common/records/DXCC.h"
#include "common/ui/FontConfigWarmUp.h"
#include "common/ui/KeyringWait.h"
#include "common/ui/WidgetNotifier.h"
#include "logbook/app/App.h"
#include "logbook/app/WinMain.h"
#include "logbook/db/DBModul.h"

#include <QApplication>
#include <QDir>

#include <optional>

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
    // settings and every spot received are saved as at a quit from the menu; one that comes during
    // the claim ends the start, one that comes later in start-up runs the quit on the event loop's
    // first turn. The logbook runs once per user: a second start hands its log file to the running
    // one, which comes to the front, and ends here.
    ProgramStart start(QStringLiteral("Talvor"));
    // The main window's close ends the program; other windows closing must not.
    QApplication::setQuitOnLastWindowClosed(false);
    WidgetNotifier notifier;
    Notifier::install(&notifier);
    const QStringList files = logFilesOf(QCoreApplication::arguments());
    if (const std::optional<int> code = start.claim(files)) {
        Notifier::install(nullptr);
        return *code;
    }
    // A keyring that waits for its own prompt keeps a call out: after a moment a note says what the
    // program waits for, while every window takes what is typed.
    KeyringWait keyringWait;

    int code = 0;
    {
        App app;
        start.setQuit([&app] { return app.menu_FileQuit_Action(); });
        app.instanceGuard = &start.instance();
        QObject::connect(&start.instance(), &SingleInstance::activationRequested, &app,
                         &App::ActivationRequested);
        // Scripts may ask before the main window is up; setters are refused until it is.
        app.RegisterScripting();
        app.Event_Open();
        // A log named on the command line opens after the remembered one.
        if (!files.isEmpty()) app.ActivationRequested(files);
        // A quit that came meanwhile (a signal during start-up's messages or keyring calls) opens no
        // window: the quit runs on the loop's first turn, and what is remembered about the windows stays.
        if (!ProgramQuit::isComing() && app.OpenMainWindow()) ProgramStart::mainWindowShown();
        code = start.run();
        // A country-table load still running (a quit during start-up) ends before the application
        // object it reports to: a use of the tables waits for it.
        (void)DXCC::DXCCBaseValid();
        // The log closes while the settings can still be written (a quit writes them once, when the
        // application object goes): its clean close spares the next start the reading of every page.
        DBModul::ClearDBase();
        start.setQuit({});
        // The application object goes while the notifier is still there: the spot store's end, which
        // waits out what is left of its bound then, can still tell the operator what it gave up on.
    }
    Notifier::install(nullptr);
    return code;
}
