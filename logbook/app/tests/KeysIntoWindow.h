#pragma once

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QProcess>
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

// What xwininfo says of window `id` (with its parent and the root); empty, with a failure, when it
// could not run.
inline QByteArray windowInfo(long long id) {
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), QString::number(id)});
    if (!info.waitForFinished(10000) || info.exitCode() != 0) {
        ADD_FAILURE() << "xwininfo did not run (is the x11-utils package installed?)";
        return {};
    }
    // A second run for the window's own position: -tree leaves it out.
    QProcess position;
    position.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
    position.waitForFinished(10000);
    return info.readAllStandardOutput() + position.readAllStandardOutput();
}

// The number after `label` in xwininfo's text ("Parent window id: 0x200003 (has no name)",
// "Absolute upper-left Y:  759"), -1 when there is none.
inline long long infoValue(const QByteArray& info, const char* label) {
    const qsizetype from = info.indexOf(label);
    if (from < 0) return -1;
    bool ok = false;
    const long long v =
        info.mid(from + qsizetype(qstrlen(label))).trimmed().split(' ').value(0).split('\n').value(0).toLongLong(&ok, 0);
    return ok ? v : -1;
}

// The window manager's frame around `window` as the X server has it now (the screen's child that
// holds it), -1 when it has none yet.
inline long long frameOf(WId window) {
    long long at = static_cast<long long>(window);
    for (int depth = 0; depth < 8; ++depth) {
        const QByteArray info = windowInfo(at);
        const long long root = infoValue(info, "Root window id:"), parent = infoValue(info, "Parent window id:");
        if (parent < 0) return -1;
        if (parent == root) return at == static_cast<long long>(window) ? -1 : at;
        at = parent;
    }
    return -1;
}

// What the X server says of `at` now: whether it lies on `window`'s title bar there, above the
// window's content, with no other window over it (the window manager has framed the window and
// put it where the program's last move asked). The pointer is left at `at`; `seen` tells what was
// found, for a failure's message.
inline bool onTitleBar(const QWidget& window, QPoint at, QString& seen) {
    const auto value = [](const QByteArray& shell, const char* name) {
        for (const QByteArray& line : shell.split('\n'))
            if (line.startsWith(QByteArray(name) + '=')) return line.mid(qsizetype(qstrlen(name)) + 1).toLongLong();
        return -1LL;
    };
    XDisplay::Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    // The topmost window of the screen under the pointer: the window manager's frame of one.
    const QByteArray pointer = XDisplay::Xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    const long long under = value(pointer, "WINDOW");
    const long long frame = frameOf(window.winId());
    // Where the window's content begins on the screen.
    const long long top = infoValue(windowInfo(static_cast<long long>(window.winId())), "Absolute upper-left Y:");
    seen = QStringLiteral("at %1,%2 the pointer is over window %3 (this one's frame: %4), whose content begins "
                          "at y %5")
               .arg(at.x())
               .arg(at.y())
               .arg(under)
               .arg(frame)
               .arg(top);
    return frame > 0 && under == frame && value(pointer, "Y") == at.y() && at.y() < top;
}

// A point of `window`'s title bar (the window manager's frame above it) that `other` does not
// cover, where the X server has that bar now; `window` is moved to the screen's far corner when
// there is none. The pointer is left there. Qt's idea of the frame can be out of step with the
// screen (a move it asked for counts at once, the window manager makes it later; the frame
// arrives when the manager has made it): each point it offers is checked at the X server, until
// one holds or the bound passes; `seen` tells what the last check found.
inline std::optional<QPoint> titleBar(QWidget& window, const QWidget& other, QString& seen) {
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
    bool moved = false;
    std::optional<QPoint> held;
    seen = QStringLiteral("no frame with a title bar beside the other window");
    WindowDriver::waitUntil(
        [&] {
            XDisplay::Sync();
            const std::optional<QPoint> p = find();
            if (!p && !moved) {
                moved = true;
                const QRect screen = window.screen()->availableGeometry();
                window.move(screen.right() - window.frameGeometry().width(),
                            screen.bottom() - window.frameGeometry().height());
            }
            if (p && onTitleBar(window, *p, seen)) held = p;
            return held.has_value();
        },
        20000);
    return held;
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
        QString seen;
        const std::optional<QPoint> at = titleBar(window, other, seen);
        ASSERT_TRUE(at.has_value()) << "no part of the window's title bar lies beside the other on the screen: "
                                    << seen.toStdString();
        XDisplay::Xdotool({QStringLiteral("click"), QStringLiteral("1")});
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
