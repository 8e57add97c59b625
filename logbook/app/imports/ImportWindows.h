#pragma once

// What the import windows share: the colour scheme's colours (the defaults while no application
// object runs), the entries of a run written into a text area, the progress bar control, and the
// main window's year pop-up refreshed after a run.

#include "logbook/imports/ImportRun.h"

#include <QColor>
#include <QString>

class QLabel;
class QTextEdit;
class QWidget;

namespace Imports {
class FileWork;
class SpooledFile;
} // namespace Imports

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

// What a window that reads its file before it can import says meanwhile: how far its count
// (`counted` bytes read so far) or else its copy of a pipe has read ("Reading … 12.3 MB"); "" when
// neither runs.
QString ReadingText(const Imports::FileWork* count, qint64 counted, const Imports::SpooledFile* spool);

// The leading number of a label's text, as the buttons are set from it.
double NumericValue(const QString& text);

// While `run` reads what it needs of the log before its first record, `count` says it prepares
// ("Preparing the import"); then it shows again what it showed. Call after the run's start.
void ShowPreparing(Imports::ImportRun* run, QLabel* count);

} // namespace ImportWindows
