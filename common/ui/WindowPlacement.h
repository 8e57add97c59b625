#pragma once

#include <QMargins>

class QWidget;

// Where a window opens that has no stored bounds yet (its first opening): centred on `over` (by
// default the active window, from which it was opened; the screen when there is none), each further such window a step down and to the
// right of the one before, so they do not lie on one another at the screen's corner. The window
// stays on the screen's available area.
namespace WindowPlacement {

void PlaceNew(QWidget* window, const QWidget* over = nullptr);

// The frame the window manager draws around `window`: its own once it has been shown, else that of
// a window of the program on the screen (one manager draws them all alike), else a title bar's
// height and a thin border, as desktops draw them; none offscreen, where no manager draws one.
QMargins FrameOf(const QWidget* window);

// Forgets the cascade (a test, or the main window's new start).
void Reset();

} // namespace WindowPlacement
