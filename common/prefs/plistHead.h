#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Whether `lines` (the lines of a settings file up to and including the root's "<dict>" line) are
// the head of a property list as XML reads it: an XML declaration, if any, at the very start; then
// blank lines, comments and processing instructions, at most one document type declaration (no
// internal subset) and the "<plist>" start tag, in XML's order, the "<plist>" tag exactly once;
// and a last line that is "<dict>" between blanks. The declaration names no encoding or UTF-8 (any
// letter case), the one a save writes in. A save writes a sound head back as it was read; over any
// other head the body and its "</dict>" "</plist>" trailer would not be XML, or not in the encoding
// the head names.
bool plistHeadIsSound(const QStringList& lines);

// The encoding named by the well-formed XML declaration at the very start of `text`, as written;
// empty when there is no such declaration or it names none.
QString plistHeadEncoding(QStringView text);

// Replaces the encoding that the XML declaration at the start of `lines` names by "UTF-8", the
// rest of the lines as they were; false, and the lines unchanged, when there is none to replace.
bool plistHeadDeclareUtf8(QStringList& lines);
