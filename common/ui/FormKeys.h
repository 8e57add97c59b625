#pragma once

class QWidget;

// The keys that reach every part of every window the form engine builds, as an operator on Linux
// expects them:
// - Ctrl+Tab and Ctrl+PgDown show the next page of a tab panel, Ctrl+Shift+Tab and Ctrl+PgUp the
//   previous one (past the last page the first again): the innermost panel that holds the focus,
//   or, when the focus is on no panel, the window's one panel that lies on no other; a focus on
//   the page turned away or on the panel's page tabs moves into the new page, as Tab moves it;
// - F10 opens the first menu of the active window's menu bar; the arrow keys and Return go on from
//   there as in any open menu;
// - Return or Enter that no control took presses the window's default button (a dialog does that
//   itself).
namespace FormKeys {

// The page and menu keys for the whole application; once is enough, later calls do nothing.
void install();
// Return and Enter that reach `content` (a window's content, hosting its default buttons) press
// its shown and enabled default button. Once per content; later calls do nothing.
void routeReturnToDefault(QWidget* content);

} // namespace FormKeys
