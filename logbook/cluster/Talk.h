#pragma once

// Spoken call-sign announcements: a call spelt in the phonetic alphabet, then a short text.

#include "logbook/app/AskedHook.h"

#include <QString>

namespace Talk {

void SpellInit();
// Speaks the call spelt with the phonetic alphabet, then ", " and the text.
void Announce(const QString& call, const QString& text);
// The sentence Announce speaks.
QString AnnounceText(const QString& call, const QString& text);

// While the module is a stand-in: what it was asked ("Talk.SpellInit").
extern AskedHook asked;

} // namespace Talk
