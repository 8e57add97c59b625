#pragma once

// Reaching a window's controls as an operator does without a mouse: Tab pressed on whatever has
// the focus, the controls passed on the way read by their names. Header-only, for the tests of
// every window folder.

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace KeyboardWalk {

// The name of the control that has the keyboard focus: its design name, or for a tab panel's tabs
// "tabs:" and the panel's name; "" when nothing has it.
inline QString focusName() {
    const QWidget* f = QApplication::focusWidget();
    if (!f) return {};
    if (f->objectName().isEmpty() && f->parentWidget()) return QStringLiteral("tabs:") + f->parentWidget()->objectName();
    return f->objectName();
}

// Presses Tab (Shift+Tab when `back`) on the focused control until `target` has the focus, at most
// `limit` times; the controls that had the focus on the way, in order, go to `passed`. False when
// the focus never lands on `target` (or is nowhere to press the key on).
inline bool tabTo(const QWidget* target, QStringList* passed = nullptr, int limit = 200, bool back = false) {
    for (int i = 0; i < limit; ++i) {
        QWidget* f = QApplication::focusWidget();
        if (!f) return false;
        if (f == target) return true;
        QTest::keyClick(f, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        if (passed && QApplication::focusWidget() != target) passed->append(focusName());
    }
    return QApplication::focusWidget() == target;
}

// The controls Tab visits from the focused one until the focus comes back to it (or `limit`
// presses), in order.
inline QStringList round(int limit = 300) {
    QStringList visited;
    const QWidget* start = QApplication::focusWidget();
    for (int i = 0; i < limit && start; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == start) break;
        visited << focusName();
    }
    return visited;
}

} // namespace KeyboardWalk
