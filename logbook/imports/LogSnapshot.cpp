#include "logbook/imports/LogSnapshot.h"

#include "logbook/db/DBModul_ImportQueries.h"
#include "logbook/formats/ImportRules.h"

namespace Imports {

std::optional<QHash<QString, QString>> ReadStatusCache() {
    return DBModul::CountryStatusTexts();
}

namespace {

// A unit separator between the fields, as ImportRules writes its keys.
constexpr char16_t kSeparator = 0x1F;

bool isAscii(std::string_view text) {
    unsigned char any = 0;
    for (const char c : text)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

std::optional<QSet<QString>> readKeys(bool minute) {
    const std::optional<qint64> rows = DBModul::LoggedQSOCount();
    if (!rows) return std::nullopt;
    QSet<QString> keys;
    keys.reserve(qsizetype(qMin<qint64>(*rows, 1 << 24)));
    std::string ascii;
    const bool ok = DBModul::ForEachQSOKey([&](const DBModul::RowView& row) {
        const auto call = row.utf8(0), band = row.utf8(1), mode = row.utf8(2), at = row.utf8(3);
        if (call && band && mode && at && isAscii(*call) && isAscii(*band) && isAscii(*mode) &&
            isAscii(*at)) {
            // Plain ASCII, the usual case: its bytes are its characters, so the key is put
            // together from the stored bytes and converted once.
            ascii.assign(*call).append(1, char(kSeparator)).append(*band).append(1, char(kSeparator));
            ascii.append(*mode).append(1, char(kSeparator));
            ascii.append(minute ? at->substr(0, 16) : *at);
            keys.insert(QString::fromLatin1(ascii.data(), qsizetype(ascii.size())));
            return;
        }
        const QString c = row.text(0), b = row.text(1), m = row.text(2), d = row.text(3);
        keys.insert(minute ? ImportRules::MinuteKey(c, b, m, d) : ImportRules::ExactKey(c, b, m, d));
    });
    if (!ok) return std::nullopt;
    return keys;
}

} // namespace

std::optional<QSet<QString>> ReadMinuteKeys() {
    return readKeys(true);
}
std::optional<QSet<QString>> ReadExactKeys() {
    return readKeys(false);
}

} // namespace Imports
