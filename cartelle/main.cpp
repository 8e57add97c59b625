#include "cartelle/App.h"
#include "common/records/DXCC.h"
#include "cartelle/FileTypes.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/SignalQuit.h"
#include "common/platform/SingleInstance.h"
#include "common/ui/FontConfigWarmUp.h"
#include "common/ui/WidgetNotifier.h"
#include "cartelle/WinMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Read while the toolkit starts, for the window's first text.
    FontConfigWarmUp fonts;
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cartelle"));
    // SIGTERM, SIGHUP and Ctrl+C quit as the Quit command does: by closing the main window.
    QWidget* quitTarget = nullptr;
    SignalQuit signalQuit([&quitTarget](int) {
        if (quitTarget)
            quitTarget->close();
        else
            QCoreApplication::quit();
    });
    // The editor runs once per user: a second start brings the running one to the front and ends.
    SingleInstance instance(QStringLiteral("Cartelle"));
    const SingleInstance::Outcome claimed = instance.claim({});
    if (claimed == SingleInstance::Outcome::Forwarded) return 0;
    WidgetNotifier notifier;
    Notifier::install(&notifier);
    // A start during another's quit waited for it to end; one that did not end in time is said.
    if (claimed == SingleInstance::Outcome::Ending) {
        MsgBox(instance.failureText(QStringLiteral("Cartelle")));
        return 1;
    }
    // Once the quit has begun, a later start is no longer handed to this instance.
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, &instance, &SingleInstance::StopServing);
    if (claimed == SingleInstance::Outcome::Failed) MsgBox(instance.failureText(QStringLiteral("Cartelle")));
    DXCC::SetVariant(DXCC::Variant::Editor);
    Paths::seedDataFolder();

    cartelle::FileTypes::_Initialize();
    cartelle::App app;
    cartelle::WinMain window(app);
    quitTarget = &window;
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] {
        if (window.isMinimized()) window.showNormal();
        window.show();
        window.raise();
        window.activateWindow();
    });
    if (app.quitRequested()) return app.quitCode();
    // The resolver's tables are loaded before the window reads its settings.
    app.Event_Open();
    window.show();
    window.Event_Open();
    return QApplication::exec();
}
