#pragma once

// The logbook row of a QSO as every insert writes it (the log's own saves and the export file's):
// one column list and one mapping from the QSO's fields, so the two can never drift apart.
#include "common/records/QSO.h"
#include "common/records/RecordsSettings.h"
#include "common/records/Stringfunktionen.h"

#include <QString>
#include <QtGlobal>

#include <string>

namespace DBModul {

// The columns of table `logbook` in table order, as the log list and every reader of its rows
// address them: a cell is read by its column's name, never by a bare number.
namespace LogColumn {
enum Index : int {
    id,
    date,
    time,
    callsign,
    band,
    qrg,
    mode,
    rsttx,
    rstrx,
    qsl,
    lotwqsl,
    eqsl,
    dxcc,
    cq,
    itu,
    cnt,
    state,
    note,
    locator,
    manager,
    qslindate,
    qsloutdate,
    datetime,
    iota,
    satname,
    satmode,
    satrxband,
    power,
    dxccadif,
    name,
    qth,
    prefix,
    county,
    Count
};
} // namespace LogColumn

} // namespace DBModul

namespace DBModul::detail {

// The columns a QSO fills, in binding order, without `id`.
inline constexpr const char* kQsoColumns =
    "date, time, callsign, band, qrg, mode, rsttx, rstrx, qsl, lotwqsl, eqsl, dxcc, cq, itu, cnt, state, "
    "note, locator, manager, qslindate, qsloutdate, datetime, iota, satname, satmode, satrxband, power, "
    "dxccadif, name, qth, prefix, county";
inline constexpr int kQsoColumnCount = 32;
static_assert(kQsoColumnCount + 1 == LogColumn::Count, "the QSO columns are the table's without `id`");

// "insert into logbook(...) values(...)" for kQsoColumns, with `id` as the first column when asked.
// `orFail` makes it "insert or fail": a row that conflicts fails before it writes anything, so
// SQLite keeps no statement journal for the rows of a bulk insert (a trigger brings one back).
// `rows` value lists make one statement insert that many rows: its cursors on the table and its
// indexes stay open from row to row, so a key that goes at an index's end (an empty state, county
// or IOTA after the log's last id) is written without a search from the index's root.
inline std::string QsoInsertSql(bool withId, bool orFail = false, int rows = 1) {
    const int n = kQsoColumnCount + (withId ? 1 : 0);
    std::string sql = std::string(orFail ? "insert or fail into logbook(" : "insert into logbook(") +
                      (withId ? "id, " : "") + kQsoColumns + ") values";
    sql.reserve(sql.size() + std::size_t(rows) * std::size_t(2 * n + 3));
    for (int r = 0; r < rows; ++r) {
        sql += r == 0 ? "(" : ",(";
        for (int i = 0; i < n; ++i)
            sql += i == 0 ? "?" : ",?";
        sql += ")";
    }
    return sql;
}

// Calls bind(index, value) for every column of kQsoColumns, the first at index `first`; `value` is
// a QString or a qint64. A QSO without a country writes the fields of an empty Country; the
// display date is in the date order of `settings`.
template <class Bind> void BindQsoColumns(const QSO& q, int first, const RecordsSettings& settings, Bind&& bind) {
    static const Country none;
    const Country& c = q.dxcc ? *q.dxcc : none;
    int i = first;
    bind(i++, Stringfunktionen::LogDate(q.DateTime, settings));
    bind(i++, Stringfunktionen::LogTime(q.DateTime));
    for (const QString* t :
         {&q.Callsign, &q.Band, &q.QRG, &q.Mode, &q.rstTX, &q.rstRX, &q.QSL, &q.LotWQSL, &q.eQSL, &c.DXCC})
        bind(i++, *t);
    bind(i++, qint64(c.Zone));
    bind(i++, qint64(c.ITU));
    for (const QString* t : {&c.Cnt, &q.State, &q.note, &q.Locator, &q.Manager, &q.QSLInDate, &q.QSLOutDate,
                             &q.DateTime, &q.Iota, &q.SatName, &q.SatMode, &q.SatRxBand, &q.Power})
        bind(i++, *t);
    bind(i++, qint64(c.ADIF));
    for (const QString* t : {&q.Name, &q.QTH, &q.Prefix, &q.County})
        bind(i++, *t);
}

} // namespace DBModul::detail
