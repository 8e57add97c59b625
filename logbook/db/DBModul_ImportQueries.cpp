#include "logbook/db/DBModul_ImportQueries.h"

namespace DBModul {

std::optional<QHash<QString, QString>> CountryStatusTexts() {
    const auto rs = Query(QStringLiteral("select dxcc, info from dxlist"));
    if (!rs) return std::nullopt;
    QHash<QString, QString> cache;
    cache.reserve(rs->rowCount());
    for (int r = 0; r < rs->rowCount(); ++r)
        cache.insert(rs->text(r, 0), rs->text(r, 1));
    return cache;
}

std::optional<qint64> LoggedQSOCount() {
    qint64 rows = 0;
    if (!ForEachRow(QStringLiteral("select count(*) from logbook"),
                    [&](const RowView& row) { rows = row.text(0).toLongLong(); }))
        return std::nullopt;
    return rows;
}

bool ForEachQSOKey(const std::function<void(const RowView&)>& row) {
    return ForEachRow(QStringLiteral("select callsign, band, mode, datetime from logbook"), row);
}

} // namespace DBModul
