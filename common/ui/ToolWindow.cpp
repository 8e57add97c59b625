#include "common/ui/ToolWindow.h"

#include <QMainWindow>
#include <QWidget>

namespace ToolFrames {

void ResetPosition(QWidget& window, QSize content) {
    window.move(window.x(), 50);
    window.move(20, window.y());
    if (content.isEmpty()) return;
    // The menu bar lies inside the window on Linux: the content keeps its design size below it.
    const auto* main = qobject_cast<QMainWindow*>(&window);
    const int bar = main && main->menuWidget() ? main->menuWidget()->sizeHint().height() : 0;
    window.resize(content.width(), content.height() + bar);
}

} // namespace ToolFrames
