#include "pontaleur/App.h"
#include "pontaleur/MenuBar1.h"
#include "common/platform/Notifier.h"
#include "common/ui/WidgetNotifier.h"
#include "pontaleur/WinMain.h"

#include <QApplication>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pontaleur"));
    WidgetNotifier notifier;
    Notifier::install(&notifier);
    pontaleur::App app;
    pontaleur::MenuBar1 bar(&app);
    pontaleur::WinMain w;
    bar.attach(&w);
    w.resize(w.centralWidget()->size() + QSize(0, w.menuBar()->sizeHint().height()));
    w.show();
    w.Event_Open();
    return qapp.exec();
}
