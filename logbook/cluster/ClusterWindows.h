#pragma once

// What the cluster windows (terminal, talk window) share: their content widget and the Window
// menu's items they handle themselves.

#include <QSize>
#include <QString>

class QMainWindow;
class QWidget;

namespace ClusterWindows {

// The window's content widget `name` at its design size, with its smallest size and the design
// background (the colour scheme replaces it when the window opens); the program's menu bar above.
QWidget* MakeContent(QMainWindow* window, const QString& name, QSize size, QSize minimum);

// "WindowsHide", "WindowsClose", "WindowResetPosition" and "WindowProperties".
bool IsWindowMenuItem(const QString& name);
// Runs one of them: hide, close, move to left 20, top 50, or open the appearance window for
// `text`. False for any other item.
bool WindowMenuAction(QWidget* window, QWidget* text, const QString& name);

} // namespace ClusterWindows
