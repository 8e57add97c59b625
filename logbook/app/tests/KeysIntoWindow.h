#pragma once

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPoint>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <optional>

// What the keyboard tests on the X display watch: whether a window is on the screen, and the keys
// that reach a window's own handling.

inline bool exposed(const QWidget* w) {
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

// The key presses a window's focus widget (or the window) is given after the program's own filters
// had them.
class KeysInto final : public QObject {
public:
    KeysInto() { qApp->installEventFilter(this); }
    QWidget* window = nullptr;
    QString typed;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !window || !o->isWidgetType()) return false;
        const QWidget* first = window->focusWidget() ? window->focusWidget() : window;
        if (o == first) typed += static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return ? QStringLiteral("<Return>")
                                                                                     : static_cast<QKeyEvent*>(e)->text();
        return false;
    }
};

// A point of `window`'s title bar (the window manager's frame above it) that `other` does not
// cover; `window` is moved to the screen's far corner when there is none.
inline std::optional<QPoint> titleBar(QWidget& window, const QWidget& other) {
    const auto find = [&]() -> std::optional<QPoint> {
        const QRect frame = window.frameGeometry();
        const int bar = window.geometry().top() - frame.top();
        if (bar < 4) return std::nullopt;
        // The label's part of the bar: its buttons stand at its ends.
        const int y = frame.top() + bar / 2;
        for (int x = frame.left() + 40; x < frame.right() - 80; x += 20)
            if (!other.frameGeometry().contains(QPoint(x, y))) return QPoint(x, y);
        return std::nullopt;
    };
    if (std::optional<QPoint> p = find()) return p;
    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.right() - window.frameGeometry().width(),
                screen.bottom() - window.frameGeometry().height());
    WindowDriver::waitUntil([&] { return find().has_value(); }, 2000);
    XDisplay::Sync();
    return find();
}

// The active window's name and title, for a failure's message.
inline QString activeName() {
    const QWidget* active = QApplication::activeWindow();
    return active ? active->objectName() + u'/' + active->windowTitle() : QStringLiteral("none");
}

// How the operator goes to a window of the program's: a click on its title bar (where `other` does
// not cover it), or a task bar's activation (_NET_ACTIVE_WINDOW).
enum class OperatorGoes { ByTitleBar, ByTaskBar };

// The operator goes to `window` and types "ab Return" there: `keys` (set to watch it) must see
// them, as typed, in that window.
inline void goAndType(QWidget& window, const QWidget& other, OperatorGoes by, KeysInto& keys) {
    keys.window = &window;
    if (by == OperatorGoes::ByTitleBar) {
        const std::optional<QPoint> at = titleBar(window, other);
        ASSERT_TRUE(at.has_value()) << "no part of the window's title bar lies beside the other";
        XDisplay::Xdotool({QStringLiteral("mousemove"), QString::number(at->x()), QString::number(at->y()),
                           QStringLiteral("click"), QStringLiteral("1")});
    } else {
        XDisplay::Xdotool({QStringLiteral("windowactivate"), QString::number(window.winId())});
    }
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return QApplication::activeWindow() == &window; }, 20000))
        << "the window became the active one; the active window is " << activeName().toStdString();
    ASSERT_TRUE(XDisplay::TypeAtKeyboard(QStringLiteral("ab"), {QStringLiteral("Return")}));
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return keys.typed.endsWith(QStringLiteral("<Return>")); }, 5000))
        << "the window was given \"" << keys.typed.toStdString() << '"';
    EXPECT_EQ(keys.typed, QStringLiteral("ab<Return>"));
}
