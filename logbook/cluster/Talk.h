#pragma once

// Spoken call-sign announcements: a call spelt in the phonetic alphabet, then a short text.

#include "logbook/app/AskedHook.h"

#include <QString>

namespace Talk {

// Fills the phonetic table; before it runs, letters are spoken as nothing.
void SpellInit();
// Speaks the call spelt with the phonetic alphabet (letters A to Z, "/" and digits; everything else
// adds nothing), then ", " and the text as given.
void Announce(const QString& call, const QString& text);
// The sentence Announce speaks.
QString AnnounceText(const QString& call, const QString& text);

// The main window's start-up order is traced through it ("Talk.SpellInit").
extern AskedHook asked;

} // namespace Talk
