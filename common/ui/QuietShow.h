#pragma once

class QWidget;

// Showing a window the program opens on its own (at a line from a node, a timer's step, a peer's
// answer), not at the operator's command: it comes up without taking the keyboard from the window
// the operator types in, and without being raised over it or activated. A window the operator asks
// for is shown, raised and activated as usual; a window already shown is left as it is.
namespace QuietShow {

void Show(QWidget* window);

} // namespace QuietShow
