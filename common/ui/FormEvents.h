#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;
class QKeyEvent;

// The control events of the forms that Qt delivers as events rather than signals: a window's
// handler learns of them through these callbacks. A key handler sees Tab too (it runs as an event
// filter, before the focus moves) and returns true when it consumed the key, which then does not
// reach the control.
namespace FormEvents {

// The key as text: the typed character, or for keys without one a control character as the
// forms know them (Tab 9, Return 13, Enter 3, Escape 27, Backspace 8, Delete 127, arrows 28 to 31).
QString keyText(const QKeyEvent* event);

void onKeyDown(QWidget* control, std::function<bool(const QString& key)> handler);
void onGotFocus(QWidget* control, std::function<void()> handler);
void onLostFocus(QWidget* control, std::function<void()> handler);

// Whether a key went to an open pop-up list (a pop-up menu's, a completer's, a menu). Its Escape
// closes that list and goes no further: a window's Escape-to-cancel route that sees the keys of
// its controls' lists (an event filter on every child) leaves such a key alone.
bool inPopupList(const QObject* receiver);

} // namespace FormEvents
