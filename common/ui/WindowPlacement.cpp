#include "common/ui/WindowPlacement.h"

#include "common/platform/Resets.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kStep = 24;
constexpr int kSteps = 8;
int placed = 0;
const Resets::Registration kReset(QStringLiteral("WindowPlacement"), &WindowPlacement::Reset);

} // namespace

void WindowPlacement::PlaceNew(QWidget* window, const QWidget* over) {
    if (!window) return;
    if (!over && QApplication::activeWindow() != window) over = QApplication::activeWindow();
    const QScreen* screen = over && over->screen() ? over->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect anchor = over && over->isVisible() ? over->frameGeometry() : area;
    const int step = kStep * (placed++ % kSteps);
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    QPoint at(anchor.center().x() - size.width() / 2 + step, anchor.center().y() - size.height() / 2 + step);
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    window->move(at);
}

QMargins WindowPlacement::FrameOf(const QWidget* window) {
    const auto margins = [](const QWidget* x) {
        const QRect inner = x->geometry(), outer = x->frameGeometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    };
    if (window && !margins(window).isNull()) return margins(window);
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && other->isWindow() && !margins(other).isNull())
            return margins(other);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return {};
    return {2, 28, 2, 2};
}

void WindowPlacement::Reset() {
    placed = 0;
}
