#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace pontaleur {

// The keyer's 56-byte settings block as its settings files keep it: one integer per byte under
// "X_0" to "X_55" in the root dictionary.
using KeyerBlock = std::array<int, 56>;

namespace KeyerBlockFile {
inline const QString MicroKeyer = QStringLiteral("microKeyerTwo.plist");
inline const QString DigiKeyer = QStringLiteral("digiKeyerTwo.plist");

// The block stored in the settings file `name` (in the preferences folder); a missing key is 0
// and a value outside 0 to 255 is clamped into the byte.
KeyerBlock Load(const QString& name);
void Save(const QString& name, const KeyerBlock& block);
// The block as the bytes of a settings message.
QByteArray Bytes(const KeyerBlock& block);
} // namespace KeyerBlockFile

} // namespace pontaleur
