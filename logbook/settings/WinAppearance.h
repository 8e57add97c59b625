#pragma once

// The appearance window as other windows reach it: the text area whose size (and, for a terminal,
// style) it edits, and its opening.

#include <QPointer>
#include <QWidget>

namespace WinAppearance {
// A text area: a QTextEdit or a QPlainTextEdit.
extern QPointer<QWidget> edit;
// Fills the window from `edit` and shows it.
void Read();
// While the window is a stand-in: how often it was opened.
extern int reads;
} // namespace WinAppearance
