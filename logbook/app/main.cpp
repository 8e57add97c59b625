#include "Notifier.h"
#include "WidgetNotifier.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Talvor");
    WidgetNotifier notifier;
    Notifier::install(&notifier);
    QMainWindow window;
    window.setWindowTitle("Talvor");
    window.resize(800, 600);
    window.show();
    return app.exec();
}
