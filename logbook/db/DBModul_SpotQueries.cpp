/*
 * Answers what a spot needs from the log along two paths. AskSpotLog packs its questions into a
 * single select, picked by mode class and by whether a year is given, and runs it as a prepared
 * statement on a connection it leaves open; EndOfSpotLines closes that connection after the last
 * spot. The four No…Since functions each ask one yes-or-no question through noneSince, which
 * builds its text per call and goes through Query.
 */
#include "logbook/db/DBModul_SpotQueries.h"

#include "common/platform/Logging.h"
#include "logbook/db/DBModul.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace DBModul {

namespace {

// The logged mode by the status string's own rule, so a call worked in FT8 or AM counts as the
// country's cell does.
QString modeClassCondition(int modeClass) {
    switch (modeClass) {
    case 1:
        return QStringLiteral("upper(mode) = 'CW'");
    case 3:
        return QStringLiteral("upper(mode) in ('SSB','FM','AM','LSB','USB')");
    default:
        // A row whose mode is NULL falls in no class: NOT IN on NULL yields NULL, which the where
        // clause treats as no match.
        return QStringLiteral("upper(mode) not in ('CW','SSB','FM','AM','LSB','USB')");
    }
}

// The one statement of the pass, by mode class and with or without the year queries.
const char* spotStatement(int modeClass, bool marathon) {
    // Built once and kept for the program's life, so the returned pointers stay valid. Classes 0
    // and 2 both take the default condition and hold the same text.
    static const std::array<std::array<QByteArray, 2>, 4> texts = [] {
        std::array<std::array<QByteArray, 2>, 4> t;
        for (int c = 0; c < 4; ++c)
            for (int m = 0; m < 2; ++m) {
                QString sql =
                    QStringLiteral(
                        "select (select count(*) from logbook where callsign = ?1 and band = ?2 and ") +
                    modeClassCondition(c) +
                    QStringLiteral("), (select info from dxlist where dxcc = ?3), "
                                   "(select count(*) from logbook where iota = ?4), "
                                   "(select count(*) from logbook where iota = ?4 and "
                                   "(qsl in ('R','X') or lotwqsl = 'X'))");
                if (m)
                    sql += QStringLiteral(
                        ", not exists(select 1 from logbook where dxccadif = ?5 and datetime >= ?7), "
                        "not exists(select 1 from logbook where band = ?2 and dxccadif = ?5 and datetime >= "
                        "?7), "
                        "not exists(select 1 from logbook where cq = ?6 and datetime >= ?7), "
                        "not exists(select 1 from logbook where band = ?2 and cq = ?6 and datetime >= ?7)");
                t[size_t(c)][size_t(m)] = sql.toUtf8();
            }
        return t;
    }();
    return texts[size_t(qBound(0, modeClass, 3))][marathon ? 1 : 0].constData();
}

// The condition's placeholders come before the date's, so `values` must list them in that order
// with the date last. A failed query gives false, so an unreadable log never passes for one
// without QSOs.
bool noneSince(const QString& condition, const Values& values) {
    const std::optional<RecordSet> rows = Query(
        QStringLiteral("SELECT 1 FROM logbook WHERE %1 AND datetime >= ? LIMIT 1").arg(condition), values);
    return rows && rows->rowCount() == 0;
}

} // namespace

std::optional<std::array<QVariant, 8>> AskSpotLog(const SpotQuestion& q) {
    // The order here fixes the numbers in the statement: call is ?1, band ?2, country key ?3, iota
    // ?4, then adif ?5, zone ?6 and start ?7.
    Values values{q.call, q.band, q.countryKey, q.iota};
    if (q.year) values.insert(values.end(), {q.year->adif, q.year->zone, q.year->start});
    const int columns = q.year ? 8 : 4;
    if (!OpenDB()) return std::nullopt;
    LogDatabase& db = *DBase();
    try {
        SQLite::Statement& st = db.Prepared(spotStatement(q.modeClass, q.year.has_value()));
        LogDatabase::Bind(st, values);
        std::optional<std::array<QVariant, 8>> out;
        if (st.executeStep()) {
            out.emplace();
            for (int i = 0; i < columns; ++i) {
                // A country without a dxlist row gives NULL, which is not text and so arrives as
                // the number 0. Without a year, entries 4 to 7 stay invalid variants.
                const SQLite::Column c = st.getColumn(i);
                (*out)[size_t(i)] =
                    c.isText() ? QVariant(QString::fromUtf8(c.getText())) : QVariant(qint64(c.getInt64()));
            }
        }
        // Ends the read but keeps the statement prepared for the next spot.
        st.reset();
        return out;
    } catch (const SQLite::Exception& e) {
        qCDebug(lcDb()) << "status query failed:" << e.what();
        return std::nullopt;
    }
}

void EndOfSpotLines() {
    if (LogDatabase* db = DBase()) db->Close();
}

bool NoCountryQSOSince(int adif, const QString& since) {
    return noneSince(QStringLiteral("dxccadif = ?"), {adif, since});
}

bool NoZoneQSOSince(int zone, const QString& since) {
    return noneSince(QStringLiteral("cq = ?"), {zone, since});
}

bool NoCountryQSOOnBandSince(int adif, const QString& band, const QString& since) {
    return noneSince(QStringLiteral("band = ? AND dxccadif = ?"), {band, adif, since});
}

bool NoZoneQSOOnBandSince(int zone, const QString& band, const QString& since) {
    return noneSince(QStringLiteral("band = ? AND cq = ?"), {band, zone, since});
}

} // namespace DBModul
