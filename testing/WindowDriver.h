#pragma once

#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>

class QMessageBox;
class QMimeData;
class QTimer;

// Drives a window the way the operator does, by its controls' design names: types into a field,
// clicks a button, picks a pop-up item, reads a control's text. Controls of a control array are
// addressed by name and index. Waiting is for a condition, while events are processed; never a
// fixed sleep.
class WindowDriver {
public:
    explicit WindowDriver(QWidget* window)
        : window_(window) {}

    QWidget* window() const { return window_; }

    // The control named `name` (its design name; with `index`, the member of that control array),
    // or nullptr. A failed look-up is also reported as a test failure by the actions below.
    QWidget* find(const QString& name, int index = -1) const;
    template <typename T> T* find(const QString& name, int index = -1) const {
        return qobject_cast<T*>(find(name, index));
    }

    // Focuses the control and types `text` into it, key by key.
    bool type(const QString& name, const QString& text, int index = -1);
    // Replaces the whole text of a field by typing (select all, then the keys).
    bool replace(const QString& name, const QString& text, int index = -1);
    // Presses one key with modifiers on the control (Return, Tab, Escape ...).
    bool key(const QString& name, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             int index = -1);
    // Presses one key in the open pop-up (a menu, a pop-up's list), which has the keyboard while it
    // is open; false when none is open.
    static bool popupKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Types `text` and then the `keys` where the keyboard is, moving no focus: into the focus
    // control of the active window, as keys the operator types go. False when no control has it.
    static bool typeAtKeyboard(const QString& text, std::initializer_list<Qt::Key> keys = {});
    // Clicks the control with the left mouse button (a button, check box, label).
    bool click(const QString& name, int index = -1);
    // Drags row `from` of a list whose rows can be reordered so that it lands as row `to`: a press
    // on the row and a move past the drag distance start the list's own drag. Qt's views accept an
    // internal move only from a drag the platform runs, which the offscreen platform has not, so
    // the row is then moved as the view's internal move moves it. False for a list that takes no
    // such drag.
    bool dragRow(const QString& name, int from, int to, int index = -1);
    // Drops `data` on the control as a drag from another program ends there: the drag enters the
    // control's middle, moves there and is let go. False when the control takes no drops or
    // refuses the drag as it enters (then nothing is let go).
    bool drop(const QString& name, const QMimeData& data, int index = -1);
    // Picks the item with this text in a pop-up menu (combo box), as the operator's choice.
    bool select(const QString& name, const QString& item, int index = -1);
    // The text the control shows: a field's, a label's, a button's, a pop-up's current item.
    QString text(const QString& name, int index = -1) const;
    // The items of a pop-up menu or list; for a list box of columns, each row's cells joined by tabs.
    QStringList items(const QString& name, int index = -1) const;

    // Double-clicks at `at` of `w` with the left button and lets the button go: QTest's double
    // click leaves the button marked as held, which code reading the mouse buttons would see later.
    static void doubleClick(QWidget* w, QPoint at);

    // Processes events until `condition` holds; false when `timeoutMs` passes first.
    static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
    // As waitUntil, but the event loop turns all the while, each event handled as it comes, as in
    // the program (waitUntil sleeps 10 ms between rounds): for a peer fed by queued calls one at a
    // time, as the media player reads content from memory.
    static bool waitTurning(const std::function<bool()>& condition, int timeoutMs = 5000);
    // Runs `step` once, as soon as a question box is on the screen, from the event loop that turns
    // then (the question's own): what the operator does while the question is asked. Not run again
    // while the step itself processes events; the watch ends with the object returned.
    static std::unique_ptr<QTimer> whenAsked(std::function<void(QMessageBox* question)> step);

private:
    QWidget* require(const QString& name, int index) const;
    QWidget* window_;
};
