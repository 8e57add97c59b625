#include "common/platform/Notifier.h"
#include "common/platform/ProgramStart.h"
#include "common/ui/FontConfigWarmUp.h"
#include "common/ui/WidgetNotifier.h"
#include "pontaleur/App.h"
#include "pontaleur/MenuBar1.h"
#include "pontaleur/WinMain.h"

#include <QApplication>
#include <QMenuBar>

#include <optional>

int main(int argc, char** argv) {
    // Read while the toolkit starts, for the window's first text.
    FontConfigWarmUp fonts;
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pontaleur"));
    // SIGTERM, SIGHUP and Ctrl+C quit as the Quit command does. The router runs once per user (it
    // owns the keyer's port and the link paths): a second start brings the running one to the front
    // and ends.
    ProgramStart start(QStringLiteral("Pontaleur"));
    WidgetNotifier notifier;
    Notifier::install(&notifier);
    if (const std::optional<int> code = start.claim()) return *code;
    pontaleur::App app;
    pontaleur::MenuBar1 bar(&app);
    pontaleur::WinMain w;
    start.setQuit([&w] {
        w.Quit();
        return true;
    });
    bar.attach(&w);
    QObject::connect(&start.instance(), &SingleInstance::activationRequested, &w, [&w] {
        if (w.isMinimized()) w.showNormal();
        w.show();
        w.raise();
        w.activateWindow();
    });
    w.resize(w.centralWidget()->size() + QSize(0, w.menuBar()->sizeHint().height()));
    w.RestoreBounds();
    w.show();
    ProgramStart::mainWindowShown();
    w.Event_Open();
    return start.run();
}
