#pragma once

#include "pontaleur/KeyerBlock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace pontaleur {

// How the settings windows edit the keyer's 56-byte settings block in place: each control owns a
// field, a bit or a whole byte, and writing it leaves every other bit of the block as it was.
namespace KeyerSettingsBlock {

constexpr int kEventRows = 26;
using EventChecks = std::array<bool, kEventRows>;

// The code of routing letter `index` (A 2, B 1, C 3, D 0; another index 0), shifted left by
// `shift` bits.
int convert(int index, int shift);
// Puts the code of routing letter `index` into the 2-bit field at `shift` of byte `byte`.
void Routing(KeyerBlock& X, int byte, int index, int shift);
// Sets (on) or clears bit `mask` of byte `byte`.
void Bit(KeyerBlock& X, int byte, int mask, bool on);
// A whole byte: a slider's value or a pop-up's item index, kept within 0 to 255.
void Value(KeyerBlock& X, int byte, int value);
// An audio-volume slider counts down: 25 minus its value.
void Inverted(KeyerBlock& X, int byte, int value);

// Bytes 17 to 24 from the two display-event lists: an event checked in either list is enabled
// (17 to 20); one checked in the lower list shows on the lower line (21 to 24).
void EventBytes(KeyerBlock& X, const EventChecks& upper, const EventChecks& lower);

// The body of one welcome-line command: the line number, 16 character codes (spaces fill the
// rest; a character the line cannot carry goes as "?"), 0, 0.
QByteArray WelcomeLine(int line, const QString& text);

// The items of the pop-up menus and the rows of the event lists, in code order.
QStringList SideToneItems();
QStringList BackgroundItems();
QStringList EventNames();

// "PttDelay: 150ms": a time slider's label for `value` steps of 10 ms.
QString TimeLabel(const QString& prefix, int value);

} // namespace KeyerSettingsBlock

} // namespace pontaleur
