#include "cartelle/Program.h"

#include "cartelle/App.h"
#include "cartelle/FileTypes.h"
#include "cartelle/WinMain.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/ProgramStart.h"
#include "common/records/DXCC.h"
#include "common/ui/WidgetNotifier.h"

#include <optional>

namespace cartelle {

namespace {

// The window-based Notifier for the run; the silent one again when the run ends.
struct InstalledNotifier {
    WidgetNotifier notifier;
    InstalledNotifier() { Notifier::install(&notifier); }
    ~InstalledNotifier() { Notifier::install(nullptr); }
};

} // namespace

int RunProgram() {
    ProgramStart start(QStringLiteral("Cartelle"));
    InstalledNotifier notifier;
    if (const std::optional<int> code = start.claim()) return *code;
    DXCC::SetVariant(DXCC::Variant::Editor);
    Paths::seedDataFolder();

    FileTypes::_Initialize();
    App app;
    WinMain window(app);
    // A quit the window declines (its question answered No, or the lists could not be kept) leaves
    // the program running.
    start.setQuit([&window] { return window.close(); });
    QObject::connect(&start.instance(), &SingleInstance::activationRequested, &window, [&window] {
        if (window.isMinimized()) window.showNormal();
        window.show();
        window.raise();
        window.activateWindow();
    });
    // A data file that cannot be read has ended the program at its lists already.
    if (!ProgramQuit::isFinished()) {
        // The resolver's tables are loaded before the window reads its settings.
        app.Event_Open();
        window.RestoreBounds();
        window.show();
        ProgramStart::mainWindowShown();
        window.Event_Open();
    }
    return start.run();
}

} // namespace cartelle
