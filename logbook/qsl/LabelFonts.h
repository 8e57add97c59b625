#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The fonts the label elements may use: fifteen names, of which those are offered that this
// system can draw. Few of the names are installed families on Linux, so a name is also offered
// when fontconfig resolves it to a face with the same metrics (Arial and Helvetica to Nimbus Sans
// or Liberation Sans, Times and Times New Roman to Nimbus Roman or Liberation Serif, Courier to
// Nimbus Mono PS or Liberation Mono), and the three monospaced names when a monospaced face stands
// in for them. Families are compared without the foundry the toolkit may add ("Nimbus Sans [urw]").
// The stored name is always the listed one.
namespace LabelFonts {

// The fifteen names in their fixed order.
const QStringList& KnownNames();

// Where the installed fonts come from; tests replace it.
struct Source {
    std::function<QStringList()> families;                 // the installed families, in the system's order
    std::function<QString(const QString& name)> resolve;   // the family drawn for a name
    std::function<bool(const QString& name)> monospaced;   // a monospaced face is drawn for a name
};
// The system's source (QFontDatabase and fontconfig's matching).
Source SystemSource();
// Replaces the source (reset with every test).
void SetSource(Source source);

// The names offered: installed families of the list in the system's order, as the system spells
// them (without a foundry), then the names drawn by a stand-in face, in the list's order.
QStringList Offered();

} // namespace LabelFonts
