#pragma once

#include <QStringList>

// Whether `lines` (the lines of a settings file up to and including the root's "<dict>" line) are
// the head of a property list as XML reads it: an XML declaration, if any, at the very start; then
// blank lines, comments and processing instructions, at most one document type declaration (no
// internal subset) and the "<plist>" start tag, in XML's order, the "<plist>" tag exactly once;
// and a last line that is "<dict>" between blanks. A save writes a sound head back as it was read;
// over any other head the body and its "</dict>" "</plist>" trailer would not be XML.
bool plistHeadIsSound(const QStringList& lines);
