#pragma once

// What the cluster windows (terminal, talk window) share: their content widget and the Window
// menu's "Properties" (their frame items come from the tool-window base).

#include <QSize>
#include <QString>

class QMainWindow;
class QWidget;

namespace ClusterWindows {

// The window's content widget `name` at its design size, with its smallest size and the design
// background (the colour scheme replaces it when the window opens); the program's menu bar above.
QWidget* MakeContent(QMainWindow* window, const QString& name, QSize size, QSize minimum);

// "WindowProperties": opens the appearance window for `text`; true (handled).
bool Properties(QWidget* text);

} // namespace ClusterWindows
