#include "logbook/operating/WinCW_Menu.h"

#include "logbook/app/MenuBar1.h"

#include <QMainWindow>

namespace CWWindowMenu {

bool IsItem(const QString& name) {
    return name == QLatin1String("WindowsHide") || name == QLatin1String("WindowsClose") ||
           name == QLatin1String("WindowResetPosition") || name == QLatin1String("Window_AutoActivate");
}

bool Run(QMainWindow* window, bool& autoActivate, const QString& name) {
    if (name == QLatin1String("WindowsHide")) {
        window->hide();
    } else if (name == QLatin1String("WindowsClose")) {
        window->close();
    } else if (name == QLatin1String("WindowResetPosition")) {
        window->move(20, 50);
    } else if (name == QLatin1String("Window_AutoActivate")) {
        MenuBar1* bar = MenuBar1::instance();
        const QString item = QStringLiteral("Window_AutoActivate");
        autoActivate = !(bar ? bar->isChecked(item) : autoActivate);
        if (bar) bar->setChecked(item, autoActivate);
    } else {
        return false;
    }
    return true;
}

void Mark(bool autoActivate) {
    if (MenuBar1* bar = MenuBar1::instance())
        bar->setChecked(QStringLiteral("Window_AutoActivate"), autoActivate);
}

} // namespace CWWindowMenu
