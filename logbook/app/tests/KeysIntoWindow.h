#pragma once

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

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
