#pragma once

class QWidget;

// Showing a window the program opens on its own (at a line from a node, a timer's step, a peer's
// answer), not at the operator's command: it is shown without being activated, so it does not take
// the keyboard from the window the operator types in. Where it stands is the window manager's
// choice (openbox maps it above the active window, in sight). A window the operator asks for is
// shown, raised and activated as usual; a window already shown is left as it is.
namespace QuietShow {

void Show(QWidget* window);

} // namespace QuietShow
