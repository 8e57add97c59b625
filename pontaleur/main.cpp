#include "pontaleur/App.h"
#include "pontaleur/MenuBar1.h"
#include "common/platform/Notifier.h"
#include "common/platform/SignalQuit.h"
#include "common/platform/SingleInstance.h"
#include "common/ui/FontConfigWarmUp.h"
#include "common/ui/WidgetNotifier.h"
#include "pontaleur/WinMain.h"

#include <QApplication>
#include <QMenuBar>

int main(int argc, char** argv) {
    // Read while the toolkit starts, for the window's first text.
    FontConfigWarmUp fonts;
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pontaleur"));
    // SIGTERM, SIGHUP and Ctrl+C quit as the Quit command does.
    pontaleur::WinMain* quitTarget = nullptr;
    SignalQuit signalQuit([&quitTarget](int) {
        if (quitTarget)
            quitTarget->Quit();
        else
            QCoreApplication::quit();
    });
    // The router runs once per user (it owns the keyer's port and the link paths): a second start
    // brings the running one to the front and ends.
    SingleInstance instance(QStringLiteral("Pontaleur"));
    const SingleInstance::Outcome claimed = instance.claim({});
    if (claimed == SingleInstance::Outcome::Forwarded) return 0;
    WidgetNotifier notifier;
    Notifier::install(&notifier);
    // A start during another's quit waited for it to end; one that did not end in time is said.
    if (claimed == SingleInstance::Outcome::Ending) {
        MsgBox(instance.failureText(QStringLiteral("Pontaleur")));
        return 1;
    }
    // Once the quit has begun, a later start is no longer handed to this instance.
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, &instance, &SingleInstance::StopServing);
    if (claimed == SingleInstance::Outcome::Failed) MsgBox(instance.failureText(QStringLiteral("Pontaleur")));
    pontaleur::App app;
    pontaleur::MenuBar1 bar(&app);
    pontaleur::WinMain w;
    quitTarget = &w;
    bar.attach(&w);
    QObject::connect(&instance, &SingleInstance::activationRequested, &w, [&w] {
        if (w.isMinimized()) w.showNormal();
        w.show();
        w.raise();
        w.activateWindow();
    });
    w.resize(w.centralWidget()->size() + QSize(0, w.menuBar()->sizeHint().height()));
    w.show();
    w.Event_Open();
    return qapp.exec();
}
