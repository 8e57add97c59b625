#pragma once

#include <QColor>
#include <QSize>
#include <QString>

class QMainWindow;
class QWidget;

// What the windows of this folder share of their frame.
namespace MapsFrame {

// The window's content area: its design size and background, under the program's one menu bar.
QWidget* Content(QMainWindow& window, const QString& name, QSize design, const QColor& background);
// The window height that gives the content `height` (the menu bar lies inside the window).
int WithBar(const QMainWindow& window, int height);
// Stores the window's bounds under `key` in the preferences file and saves it.
void StoreBounds(const QString& key, QWidget& window);

} // namespace MapsFrame
