#include "logbook/imports/LogSnapshot.h"

#include "logbook/db/DBModul.h"
#include "logbook/formats/ImportRules.h"

namespace Imports {

std::optional<QHash<QString, QString>> ReadStatusCache() {
    const auto rs = DBModul::Query(QStringLiteral("select dxcc, info from dxlist"));
    if (!rs) return std::nullopt;
    QHash<QString, QString> cache;
    cache.reserve(rs->rowCount());
    for (int r = 0; r < rs->rowCount(); ++r)
        cache.insert(rs->text(r, 0), rs->text(r, 1));
    return cache;
}

namespace {

std::optional<QSet<QString>> readKeys(bool minute) {
    const auto rs = DBModul::Query(QStringLiteral("select callsign, band, mode, datetime from logbook"));
    if (!rs) return std::nullopt;
    QSet<QString> keys;
    keys.reserve(rs->rowCount());
    for (int r = 0; r < rs->rowCount(); ++r) {
        const QString call = rs->text(r, 0), band = rs->text(r, 1), mode = rs->text(r, 2),
                      at = rs->text(r, 3);
        keys.insert(minute ? ImportRules::MinuteKey(call, band, mode, at)
                           : ImportRules::ExactKey(call, band, mode, at));
    }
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
