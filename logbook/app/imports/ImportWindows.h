#pragma once

// What the import windows share: the colour scheme's colours (the defaults while no application
// object runs), the entries of a run written into a text area, the progress bar control, and the
// main window's year pop-up refreshed after a run.

#include "logbook/imports/ImportRun.h"

#include <QColor>
#include <QString>

class QTextEdit;
class QWidget;

namespace ImportWindows {

struct Colours {
    QColor WinBGColour{243, 255, 231};
    QColor WindowTextColour{Qt::black};
    QColor InfoBoxBGColour{206, 220, 185};
    QColor InfoBox4Colour{Qt::black};
    QColor LBColour1{206, 220, 185};
    QColor LBColour2{240, 240, 240};
};
Colours AppColours();

// Sets a text area's background and text colour.
void SetTextAreaColours(QTextEdit* area, const QColor& background, const QColor& text);

// Appends an entry at the end of the area's text: a rejected record as a line end, its reason and
// ": " in bold, then its text and a line end; any other entry as its text and a line end, each in
// its own colour.
void Append(QTextEdit* area, const Imports::Entry& entry);

// A progress bar for a form row of kind Custom.
QWidget* MakeProgressBar(QWidget* parent);

// Installs the refresh of the main window's year pop-up that every run ends with.
void InstallYearPopupRefresh();

// The leading number of a label's text, as the buttons are set from it.
double NumericValue(const QString& text);

} // namespace ImportWindows
