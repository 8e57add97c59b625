#include "common/platform/Notifier.h"
#include "common/ui/WidgetNotifier.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pontaleur");
    WidgetNotifier notifier;
    Notifier::install(&notifier);
    QMainWindow window;
    window.setWindowTitle("Pontaleur");
    window.resize(640, 480);
    window.show();
    return app.exec();
}
