/*
 * Expands the list three times: into one lookup function per text, a table of names with defaults,
 * and a table of function pointers. The two tables are joined into a hash, through which text()
 * calls the same function a direct caller would use.
 */
#include "logbook/settings/WinConfig_Texts.h"

#include "logbook/texts/Localisations.h"

#include <QHash>

#include <array>

#define WINCONFIG_TEXT_DEFINE(name, english)                                                        \
    QString WinConfigTexts::name(const QString& language) {                                         \
        return Localisations::lookup(QStringLiteral("WinConfig." #name), QString::fromUtf16(english), \
                                     language);                                                     \
    }
WINCONFIG_TEXTS(WINCONFIG_TEXT_DEFINE)
#undef WINCONFIG_TEXT_DEFINE

namespace {

#define WINCONFIG_TEXT_ENTRY(name, english) WinConfigTexts::Entry{#name, english},
constexpr std::array kEntries{WINCONFIG_TEXTS(WINCONFIG_TEXT_ENTRY)};
#undef WINCONFIG_TEXT_ENTRY

using Reader = QString (*)(const QString&);
// These functions are static, so their addresses fit the plain pointer type Reader; the default
// argument is lost through a pointer, so the language must be passed.
#define WINCONFIG_TEXT_READER(name, english) &WinConfigTexts::name,
constexpr std::array<Reader, kEntries.size()> kReaders{WINCONFIG_TEXTS(WINCONFIG_TEXT_READER)};
#undef WINCONFIG_TEXT_READER

const QHash<QString, Reader>& readers() {
    // Built once, on first use; row i of both tables matches because both expand the same list.
    static const QHash<QString, Reader> byName = [] {
        QHash<QString, Reader> h;
        for (std::size_t i = 0; i < kEntries.size(); ++i)
            h.insert(QString::fromLatin1(kEntries[i].name), kReaders[i]);
        return h;
    }();
    return byName;
}

} // namespace

std::span<const WinConfigTexts::Entry> WinConfigTexts::entries() {
    return kEntries;
}

QString WinConfigTexts::text(const QString& name, const QString& language) {
    const Reader r = readers().value(name, nullptr);
    return r ? r(language) : QString();
}

bool WinConfigTexts::contains(const QString& name) {
    return readers().contains(name);
}
