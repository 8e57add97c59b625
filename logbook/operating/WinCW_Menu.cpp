#include "logbook/operating/WinCW_Menu.h"

#include "logbook/app/MenuBar1.h"

namespace CWWindowMenu {

bool AutoActivate(bool& autoActivate) {
    MenuBar1* bar = MenuBar1::instance();
    const QString item = QStringLiteral("Window_AutoActivate");
    autoActivate = !(bar ? bar->isChecked(item) : autoActivate);
    if (bar) bar->setChecked(item, autoActivate);
    return true;
}

void Mark(bool autoActivate) {
    if (MenuBar1* bar = MenuBar1::instance())
        bar->setChecked(QStringLiteral("Window_AutoActivate"), autoActivate);
}

} // namespace CWWindowMenu
