#pragma once

// The Window menu's items that the CW keyer window and its drawer answer alike.

#include <QString>

class QMainWindow;

namespace CWWindowMenu {

// "WindowsHide", "WindowsClose", "WindowResetPosition" and "Window_AutoActivate".
bool IsItem(const QString& name);
// Hides, closes, moves to left 20, top 50, or turns Auto Activate over (`autoActivate` follows the
// item's check mark). False for any other item.
bool Run(QMainWindow* window, bool& autoActivate, const QString& name);
// Shows `autoActivate` as the item's check mark.
void Mark(bool autoActivate);

} // namespace CWWindowMenu
