/*
 * Loads the country statuses and, when asked, the keys of the logged QSOs through one connection
 * that lives only for the call. The statuses come first and the key scan after them, so a failed
 * step skips the rest and the caller gets both parts or nothing. The stop flag goes to the opening
 * and to the key scan.
 */
#include "logbook/imports/LogSnapshot.h"

#include "logbook/db/DBModul_ImportQueries.h"
#include "logbook/formats/ImportRules.h"

namespace Imports {

namespace {

// A unit separator between the fields, as ImportRules writes its keys.
constexpr char16_t kSeparator = 0x1F;

// ORs the bytes together, so one high bit survives to the end: 0x41 | 0xC3 = 0xC3, which is not
// below 0x80. Empty text passes.
bool isAscii(std::string_view text) {
    unsigned char any = 0;
    for (const char c : text)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

std::optional<QSet<QString>> readKeys(DBModul::LogDatabase& db, bool minute, const std::atomic<bool>* stop) {
    const std::optional<qint64> rows = DBModul::LoggedQSOCount(db);
    if (!rows) return std::nullopt;
    QSet<QString> keys;
    // The cap of 16,777,216 bounds only the room reserved up front; a larger log still gets all
    // its keys.
    keys.reserve(qsizetype(qMin<qint64>(*rows, 1 << 24)));
    std::string ascii;
    const bool ok = DBModul::ForEachQSOKey(
        db,
        [&](const DBModul::RowView& row) {
            const auto call = row.utf8(0), band = row.utf8(1), mode = row.utf8(2), at = row.utf8(3);
            if (call && band && mode && at && isAscii(*call) && isAscii(*band) && isAscii(*mode) &&
                isAscii(*at)) {
                // Plain ASCII, the usual case: its bytes are its characters, so the key is put
                // together from the stored bytes and converted once.
                ascii.assign(*call).append(1, char(kSeparator)).append(*band).append(1, char(kSeparator));
                ascii.append(*mode).append(1, char(kSeparator));
                // Must cut the time as MinuteKey does, or the two paths would give different keys
                // for one QSO: "2024-05-01 12:34:56" becomes "2024-05-01 12:34".
                ascii.append(minute ? at->substr(0, 16) : *at);
                keys.insert(QString::fromLatin1(ascii.data(), qsizetype(ascii.size())));
                return;
            }
            const QString c = row.text(0), b = row.text(1), m = row.text(2), d = row.text(3);
            keys.insert(minute ? ImportRules::MinuteKey(c, b, m, d) : ImportRules::ExactKey(c, b, m, d));
        },
        stop);
    // A partial set would let duplicates through, so it is dropped.
    if (!ok) return std::nullopt;
    return keys;
}

} // namespace

std::optional<LogSnapshot> ReadLogSnapshot(const QString& logFile, LogKeys keys,
                                           const std::atomic<bool>* stop, QString* why) {
    const std::unique_ptr<DBModul::LogDatabase> db = DBModul::OpenToRead(logFile, stop, why);
    if (!db) return std::nullopt;
    LogSnapshot out;
    auto status = DBModul::CountryStatusTexts(*db);
    // None yields a present but empty set, which the test below keeps apart from a failure.
    std::optional<QSet<QString>> logged = !status ? std::nullopt
                                          : keys == LogKeys::None
                                              ? std::optional<QSet<QString>>(QSet<QString>())
                                              : readKeys(*db, keys == LogKeys::Minute, stop);
    if (!logged) {
        if (why) *why = db->ErrorMessage();
        return std::nullopt;
    }
    out.status = std::move(*status);
    out.keys = std::move(*logged);
    return out;
}

} // namespace Imports
