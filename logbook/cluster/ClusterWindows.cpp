/*
 * Gives a cluster window its central widget and size, and points the appearance settings at a text
 * widget.
 */
#include "logbook/cluster/ClusterWindows.h"

#include "logbook/app/MenuBar1.h"
#include "logbook/settings/WinAppearance.h"

#include <QMainWindow>
#include <QMenuBar>

namespace ClusterWindows {

QWidget* MakeContent(QMainWindow* window, const QString& name, QSize size, QSize minimum) {
    if (MenuBar1* bar = MenuBar1::instance()) bar->attach(window);
    auto* content = new QWidget(window);
    content->setObjectName(name);
    window->setCentralWidget(content);
    content->setMinimumSize(minimum);
    content->setMaximumSize(32000, 32000);
    content->resize(size);
    // Without this the plain child widget would not paint the palette's Window colour set below.
    content->setAutoFillBackground(true);
    QPalette p = content->palette();
    p.setColor(QPalette::Window, QColor(0xF3FFE7));
    content->setPalette(p);
    // The design size covers the content alone, so the bar's height is added: 400 under a 22-pixel
    // bar makes 422.
    window->resize(size.width(),
                   size.height() + (window->menuBar() ? window->menuBar()->sizeHint().height() : 0));
    return content;
}

bool Properties(QWidget* text) {
    WinAppearance::edit = text;
    WinAppearance::Read();
    return true;
}

} // namespace ClusterWindows
