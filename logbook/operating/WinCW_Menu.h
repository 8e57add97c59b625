#pragma once

// The Window menu's Auto Activate, which the CW keyer window, its drawer and the RTTY window answer
// alike (their frame items come from the tool-window base).

#include <QString>

namespace CWWindowMenu {

// "Window_AutoActivate": turns Auto Activate over (`autoActivate` follows the item's check mark);
// true (handled).
bool AutoActivate(bool& autoActivate);
// Shows `autoActivate` as the item's check mark.
void Mark(bool autoActivate);

} // namespace CWWindowMenu
