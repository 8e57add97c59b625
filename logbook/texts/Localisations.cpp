#include "logbook/texts/Localisations.h"

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <mutex>
#include <shared_mutex>

namespace Localisations {

namespace {

constexpr Entry kEntries[] = {
#define LOCALISATION(name, english) {"Localisations." #name, english},
#include "logbook/texts/Localisations_Texts.inc"
#undef LOCALISATION
};

constexpr Entry kAddedEntries[] = {
#define LOCALISATION_KEYED(name, key, english) {key, english},
#include "logbook/texts/Localisations_AddedTexts.inc"
#undef LOCALISATION_KEYED
};

// Translations are read from the GUI thread and the Club Log upload thread at the same time; the
// store is written rarely (a language's file on its first use, tests), so readers share a lock.
struct Store {
    std::shared_mutex mutex;
    std::mutex loadMutex;                               // held while a language file is looked for
    QHash<QString, QHash<QString, QString>> byLanguage; // language -> key -> text
    QSet<QString> filesTried;                           // languages whose file was looked for
    QString userLanguage;
};

Store& store() {
    static Store s;
    return s;
}
const Resets::Registration kReset(QStringLiteral("Localisations"), [] { clearTranslations(); });

QString normalised(QString language) {
    language.replace(QLatin1Char('-'), QLatin1Char('_'));
    return language;
}

QString unescaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar n = text.at(++i);
        if (n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else
            out += n;
    }
    return out;
}

// Reads a translation file into a table; false when it cannot be opened.
bool readFile(const QString& path, QHash<QString, QString>& table) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString all = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(all).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0) continue;
        table.insert(line.left(tab).toString(), unescaped(line.mid(tab + 1).toString()));
    }
    return true;
}

// Makes sure the shipped file of a language has been looked for once. Loading is serialised as a
// whole: it is rare, and the program's own path (QCoreApplication) is not safe to compute from
// several threads at once.
void ensureLanguageFile(Store& s, const QString& language) {
    {
        std::shared_lock lock(s.mutex);
        if (s.filesTried.contains(language)) return;
    }
    std::lock_guard loading(s.loadMutex);
    {
        std::shared_lock lock(s.mutex);
        if (s.filesTried.contains(language)) return;
    }
    QHash<QString, QString> fromFile;
    const bool found =
        readFile(Paths::resourceFolder() + QStringLiteral("/translations/") + language + ".txt", fromFile);
    std::unique_lock lock(s.mutex);
    s.filesTried.insert(language);
    if (found) {
        // Texts set by hand before the file was read win over the file.
        QHash<QString, QString>& table = s.byLanguage[language];
        for (auto it = fromFile.cbegin(); it != fromFile.cend(); ++it)
            if (!table.contains(it.key())) table.insert(it.key(), it.value());
    }
}

bool find(Store& s, const QString& language, const QString& key, QString& out) {
    if (language.isEmpty()) return false;
    ensureLanguageFile(s, language);
    std::shared_lock lock(s.mutex);
    const auto table = s.byLanguage.constFind(language);
    if (table == s.byLanguage.cend()) return false;
    const auto it = table->constFind(key);
    if (it == table->cend()) return false;
    out = *it;
    return true;
}

const Entry* entryFor(const QString& key) {
    for (const Entry& e : kEntries)
        if (key == QLatin1String(e.key)) return &e;
    for (const Entry& e : kAddedEntries)
        if (key == QLatin1String(e.key)) return &e;
    return nullptr;
}

} // namespace

std::span<const Entry> entries() {
    return kEntries;
}

std::span<const Entry> addedEntries() {
    return kAddedEntries;
}

QString userLanguage() {
    Store& s = store();
    {
        std::shared_lock lock(s.mutex);
        if (!s.userLanguage.isEmpty()) return s.userLanguage;
    }
    return QLocale::system().name();
}

void setUserLanguage(const QString& language) {
    Store& s = store();
    std::unique_lock lock(s.mutex);
    s.userLanguage = normalised(language);
}

QString lookup(const QString& key, const QString& englishDefault, const QString& language) {
    Store& s = store();
    const QString wanted = normalised(language.isEmpty() ? userLanguage() : language);
    QString out;
    if (find(s, wanted, key, out)) return out;
    const qsizetype cut = wanted.indexOf(QLatin1Char('_'));
    if (cut > 0 && find(s, wanted.left(cut), key, out)) return out;
    return englishDefault;
}

QString text(const QString& key, const QString& language) {
    const Entry* e = entryFor(key);
    if (!e) return {};
    return lookup(key, QString::fromUtf8(e->englishDefault), language);
}

bool contains(const QString& key) {
    return entryFor(key) != nullptr;
}

void setTranslation(const QString& language, const QString& key, const QString& text) {
    Store& s = store();
    std::unique_lock lock(s.mutex);
    s.byLanguage[normalised(language)].insert(key, text);
}

bool loadTranslations(const QString& language, const QString& path) {
    QHash<QString, QString> fromFile;
    if (!readFile(path, fromFile)) return false;
    Store& s = store();
    std::unique_lock lock(s.mutex);
    QHash<QString, QString>& table = s.byLanguage[normalised(language)];
    for (auto it = fromFile.cbegin(); it != fromFile.cend(); ++it)
        table.insert(it.key(), it.value());
    return true;
}

void clearTranslations() {
    Store& s = store();
    std::unique_lock lock(s.mutex);
    s.byLanguage.clear();
    s.filesTried.clear();
    s.userLanguage.clear();
}

#define LOCALISATION(name, english)                                                                          \
    QString name(const QString& language) {                                                                  \
        return lookup(QStringLiteral("Localisations." #name), QStringLiteral(english), language);            \
    }
#include "logbook/texts/Localisations_Texts.inc"
#undef LOCALISATION

#define LOCALISATION_KEYED(name, key, english)                                                               \
    QString name(const QString& language) {                                                                  \
        return lookup(QStringLiteral(key), QStringLiteral(english), language);                               \
    }
#include "logbook/texts/Localisations_AddedTexts.inc"
#undef LOCALISATION_KEYED

} // namespace Localisations
