#pragma once

#include <QString>

#include <span>

// The logbook's user-visible texts (menu captions, messages, window titles and a few words).
// Each text is a read function named like its constant, e.g. Localisations::Msg_ThereisnoopenLogfile(),
// looked up under the key "Localisations.<name>" with its English default as the fallback.
// Every function may be called from any thread.
namespace Localisations {

#define LOCALISATION(name, english) QString name(const QString& language = {});
#include "logbook/texts/Localisations_Texts.inc"
#undef LOCALISATION
#define LOCALISATION_KEYED(name, key, english) QString name(const QString& language = {});
#include "logbook/texts/Localisations_AddedTexts.inc"
#undef LOCALISATION_KEYED

// One constant of this module: its key ("Localisations.<name>") and its English default.
struct Entry {
    const char* key;
    const char* englishDefault;
};

// Every constant of this module, in the order of the menu, message and title lists.
std::span<const Entry> entries();

// The texts of the logbook's own messages beyond those lists; a few keep the key of the window
// that first showed them ("WinMain.T_Logfileisdamaged").
std::span<const Entry> addedEntries();

// The look-up service that every text goes through, also used by windows that keep their own
// constants ("WinConfig.T_My_CallSign"). An empty language means the user's language. Returns the
// translation held for the key in that language (the exact language first, then its base language,
// "de_CH" then "de"), otherwise the English default unchanged. Never fails.
QString lookup(const QString& key, const QString& englishDefault, const QString& language = {});

// The text of one of this module's constants (of either list) by its key; the empty text for a
// key the module does not have.
QString text(const QString& key, const QString& language = {});

// True when the key is one of this module's constants (of either list).
bool contains(const QString& key);

// The language an empty language argument stands for: the one set by setUserLanguage, otherwise
// the system's (QLocale::system().name(), such as "de_DE").
QString userLanguage();
// Overrides the user's language; the empty text goes back to the system's.
void setUserLanguage(const QString& language);

// The store of translations: one table per language, mapping keys to texts. A language that is
// asked for the first time is read from "<language>.txt" in the folder "translations" of the
// shipped resources when such a file exists (UTF-8 lines "key<TAB>text"; "\r", "\n", "\t" and "\\"
// stand for carriage return, line feed, tab and backslash; lines starting with "#" are comments).
void setTranslation(const QString& language, const QString& key, const QString& text);
// Reads a translation file into the table of the language; false when the file cannot be read.
bool loadTranslations(const QString& language, const QString& path);
// Forgets every translation and the user-language override (and reads files again on next use).
void clearTranslations();

} // namespace Localisations
