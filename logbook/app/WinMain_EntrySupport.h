#pragma once

// Small helpers the QSO form's source files share.

#include <QColor>
#include <QDateTime>
#include <QString>

class QLabel;
class QWidget;

namespace entry {

// A field whose content fails its check.
inline const QColor kWarning{255, 102, 102};
// The time field while the clock is stopped for a contact.
inline const QColor kClockStopped{200, 200, 200};
// Label colours of a choice waiting in a contextual menu, and of a choice made.
inline const QColor kChoiceWaiting{240, 0, 0};
inline const QColor kChoiceMade{16, 16, 255};

// The colour scheme's normal background of entry fields.
QColor normalBackground();
void setBackground(QWidget* field, const QColor& colour);
QColor background(const QWidget* field);
void setTextColour(QLabel* label, const QColor& colour);
QColor textColour(const QLabel* label);
// "SSB", "FM", "AM", "LSB", "USB" (letter case ignored).
bool isPhoneMode(const QString& mode);
// "FSK441", "JT..." and "WSPR", whose reports are free text.
bool isWeakSignalMode(const QString& mode);
// The text up to its first blank (the whole text without one).
QString firstWord(const QString& text);
// The date a date field holds in the window's date order; invalid when it holds none.
QDate dateOfField(const QString& text);

} // namespace entry
