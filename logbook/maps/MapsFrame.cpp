/*
 * Prepares the content area of a map window, adds the menu bar to a content height, and writes
 * window bounds to the preferences file.
 */
#include "logbook/maps/MapsFrame.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "logbook/app/MenuBar1.h"

#include <QMainWindow>

namespace MapsFrame {

QWidget* Content(QMainWindow& window, const QString& name, QSize design, const QColor& background) {
    auto* content = new QWidget(&window);
    content->setObjectName(name);
    content->resize(design);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, background);
    content->setPalette(pal);
    // Without the fill, the palette colour set above would not be painted.
    content->setAutoFillBackground(true);
    window.setCentralWidget(content);
    if (MenuBar1* bar = MenuBar1::instance()) bar->attach(&window);
    return content;
}

int WithBar(const QMainWindow& window, int height) {
    // A window without a menu widget gets `height` back unchanged.
    return height + (window.menuWidget() ? window.menuWidget()->sizeHint().height() : 0);
}

void StoreBounds(const QString& key, QWidget& window) {
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    prefs.replaceOtherTypes = true;
    prefs.root->SetWindow(key, &window);
    prefs.Save();
}

} // namespace MapsFrame
