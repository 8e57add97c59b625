#include "cartelle/App.h"
#include "common/records/DXCC.h"
#include "cartelle/FileTypes.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/ui/WidgetNotifier.h"
#include "cartelle/WinMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cartelle"));
    WidgetNotifier notifier;
    Notifier::install(&notifier);
    DXCC::SetVariant(DXCC::Variant::Editor);
    Paths::seedDataFolder();

    cartelle::FileTypes::_Initialize();
    cartelle::App app;
    cartelle::WinMain window(app);
    if (app.quitRequested()) return app.quitCode();
    // The resolver's tables are loaded before the window reads its settings.
    app.Event_Open();
    window.show();
    window.Event_Open();
    return QApplication::exec();
}
