#include "cartelle/App.h"
#include "cartelle/FileTypes.h"
#include "cartelle/WinMain.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/ProgramStart.h"
#include "common/records/DXCC.h"
#include "common/ui/FontConfigWarmUp.h"
#include "common/ui/WidgetNotifier.h"

#include <QApplication>

#include <optional>

int main(int argc, char** argv) {
    // Read while the toolkit starts, for the window's first text.
    FontConfigWarmUp fonts;
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cartelle"));
    // SIGTERM, SIGHUP and Ctrl+C quit as the Quit command does: by closing the main window. The
    // editor runs once per user: a second start brings the running one to the front and ends.
    ProgramStart start(QStringLiteral("Cartelle"));
    WidgetNotifier notifier;
    Notifier::install(&notifier);
    if (const std::optional<int> code = start.claim()) return *code;
    DXCC::SetVariant(DXCC::Variant::Editor);
    Paths::seedDataFolder();

    cartelle::FileTypes::_Initialize();
    cartelle::App app;
    cartelle::WinMain window(app);
    start.setQuit([&window] { window.close(); });
    QObject::connect(&start.instance(), &SingleInstance::activationRequested, &window, [&window] {
        if (window.isMinimized()) window.showNormal();
        window.show();
        window.raise();
        window.activateWindow();
    });
    if (app.quitRequested()) return app.quitCode();
    // The resolver's tables are loaded before the window reads its settings.
    app.Event_Open();
    window.show();
    ProgramStart::mainWindowShown();
    window.Event_Open();
    return start.run();
}
