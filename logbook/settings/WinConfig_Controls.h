#pragma once

// Reading and setting the settings window's controls by what they are, whatever widget class the
// form made them from: check boxes, pop-ups (their index or text), sliders, text fields and areas,
// labels, tab panels (the page shown) and list boxes (rows and cells of a table or tree widget).
// A null control reads as empty and ignores what is set, so code runs before a control exists.

#include <QString>

#include <functional>
#include <memory>

class QObject;
class QWidget;
class plistDict;

namespace WinConfigControls {

bool checked(const QWidget* w);
void setChecked(QWidget* w, bool on);

// Pop-up: the selected item (-1: none); tab panel: the page shown.
int index(const QWidget* w);
void setIndex(QWidget* w, int i);
int itemCount(const QWidget* w);
void clearItems(QWidget* w);
void addItem(QWidget* w, const QString& text);
// The position of the first item whose text equals `text` (letter case ignored), or -1.
int findItem(const QWidget* w, const QString& text);

// Shows a stored serial port in a port list. A port the system does not list now (an adapter
// unplugged, a pseudo-terminal, a link under /dev/serial/by-id) is kept as an item of its own,
// greyed and saying so, so that a save stores it again. An empty name selects nothing.
void showStoredPort(QWidget* w, const QString& name);

// Text fields, text areas, labels, buttons; a pop-up gives its selected item's text, a pop-up
// that takes typing (a port list) the text it shows.
QString text(const QWidget* w);
void setText(QWidget* w, const QString& text);

int value(const QWidget* w);
void setValue(QWidget* w, int v);

// List boxes (QTableWidget or QTreeWidget).
int rowCount(const QWidget* list);
void clearRows(QWidget* list);
// Appends a row with `first` in column 0; returns its number.
int addRow(QWidget* list, const QString& first);
QString cell(const QWidget* list, int row, int column);
void setCell(QWidget* list, int row, int column, const QString& text);
bool cellChecked(const QWidget* list, int row, int column);
void selectRow(QWidget* list, int row);
int selectedRow(const QWidget* list);
// Opens the cell for editing.
void editCell(QWidget* list, int row, int column);

// Calls `changed` whenever the control's value changes (the operator's change or code's).
void onChange(QWidget* w, QObject* context, std::function<void()> changed);

// The number a text begins with: optional blanks and sign, digits, an optional decimal point
// (a point, or the user's own decimal separator); 0 when the text begins with no number.
double numberOfText(const QString& text);
// A number as decimal text: no decimal point when it is whole ("1800"), its fraction otherwise.
QString numberText(double v);

// An array key emptied for rewriting, kept at its place in the file (created when missing).
std::shared_ptr<plistDict> freshArray(plistDict& root, const QString& key);

} // namespace WinConfigControls
