/*
 * Builds the selects behind the log list and answers small questions about the log. The first
 * three functions only return a Statement, SQL text with its values apart in placeholder order,
 * and leave running it to the caller. The others run their query at once and reduce the result to
 * a letter, a text, a number or a list; CountiesOfState alone reads a database other than the log,
 * on a connection of its own. Text from a caller is bound as a value and does not become part of
 * the SQL.
 */
#include "logbook/db/DBModul_LogQueries.h"

#include "logbook/db/DBModul.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <utility>

namespace DBModul {

// LogQuery puts each further row at the top, so this ascending order shows the newest QSO first.
// The plain "select * from logbook where ..." form also lets LogQuery count the rows and read them
// only when shown.
Statement PreviousQSOsQuery(const QString& call) {
    return {QStringLiteral("select * from logbook where callsign=? order by datetime"), {call}};
}

Statement CountryQSOsQuery(const QString& dxccKey) {
    return {QStringLiteral("select * from logbook where dxcc=? order by datetime"), {dxccKey}};
}

// Each condition must push its values in the same step, since placeholders and values are matched
// by position alone.
Statement SearchBarQuery(const LogSearchBar& f) {
    QStringList conditions;
    Values values;
    if (f.month > 0) {
        // Characters 6 and 7 of "2024-03-15 12:00:00" are the month, so month 3 is padded to "03"
        // before comparing.
        conditions << QStringLiteral("substr(datetime,6,2)=?");
        values.push_back(QStringLiteral("%1").arg(f.month, 2, 10, QLatin1Char('0')));
    }
    if (f.year) {
        conditions << QStringLiteral("substr(datetime,1,4)=?");
        values.push_back(*f.year);
    }
    // A trailing space asks for the exact call: "DL1 " finds only DL1, while "DL1" becomes "%DL1%"
    // and also finds DL1XYZ. Spaces alone set no condition.
    if (f.call.endsWith(QLatin1Char(' '))) {
        if (!f.call.trimmed().isEmpty()) {
            conditions << QStringLiteral("callsign=?");
            values.push_back(f.call.trimmed());
        }
    } else if (!f.call.isEmpty()) {
        conditions << QStringLiteral("callsign like ?");
        values.push_back(QLatin1Char('%') + f.call + QLatin1Char('%'));
    }
    // The column names are this fixed list's, never a caller's text.
    const std::pair<const std::optional<QString>*, const char*> equal[] = {
        {&f.band, "band"}, {&f.mode, "mode"}, {&f.cnt, "cnt"}, {&f.dxcc, "dxcc"}, {&f.power, "power"}};
    for (const auto& [value, column] : equal) {
        // An unset optional adds no condition; one that holds an empty text does, and selects rows
        // whose column is empty.
        if (!*value) continue;
        conditions << QLatin1String(column) + QStringLiteral("=?");
        values.push_back(**value);
    }
    if (!f.note.isEmpty()) {
        // The brackets keep the "or" terms together, as "and" binds tighter when the conditions
        // are joined.
        conditions << QStringLiteral("(iota like ? or note like ? or manager like ? or locator like ?)");
        const QString pattern = QLatin1Char('%') + f.note + QLatin1Char('%');
        for (int i = 0; i < 4; ++i)
            values.push_back(pattern);
    }
    if (conditions.isEmpty()) return {};
    static const char* const sortColumns[] = {"datetime", "callsign", "band", "mode", "dxcc", "cnt"};
    // Out-of-range sorts fall to the nearest end: -1 sorts by datetime, 9 by cnt.
    const int s = std::clamp(f.sort, 0, 5);
    return {QStringLiteral("select * from logbook where ") + conditions.join(QStringLiteral(" and ")) +
                QStringLiteral(" order by ") + QLatin1String(sortColumns[s]) + QStringLiteral(" desc"),
            std::move(values)};
}

namespace {

// The worked/confirmed letter of the QSOs a condition selects.
QString statusLetter(const QString& where, const Values& values) {
    // Without a log there is nothing to count; the window title already says so, and a message on
    // every key of the field would only stand in the way.
    if (!DBase()) return {};
    // `extra` is appended to `where` with "and", so `where` must not hold an "or" outside
    // brackets. A failed count reads as 0.
    auto count = [&](const QString& extra) -> qint64 {
        const std::optional<RecordSet> r =
            QueryOnce(QStringLiteral("select count(*) from logbook where ") + where + extra, values);
        return r && !r->empty() ? r->integer(0, 0) : 0;
    };
    QString letter;
    // The confirmations are counted separately and may come from different QSOs: one with qsl 'R'
    // and another with lotwqsl 'X' together give X. Paper alone gives P, LoTW alone L, neither W,
    // and no QSO an empty text.
    if (count(QString()) > 0) {
        letter = QStringLiteral("W");
        if (count(QStringLiteral(" and (upper(qsl)='R' or upper(qsl)='X')")) > 0)
            letter = QStringLiteral("P");
        if (count(QStringLiteral(" and upper(lotwqsl)='X'")) > 0)
            letter = letter == QLatin1String("P") ? QStringLiteral("X") : QStringLiteral("L");
    }
    return letter;
}

// No value means the query failed; an empty text means it ran without returning a row.
std::optional<QString> firstText(const QString& sql, const Values& values = {}) {
    const auto rs = QueryOnce(sql, values);
    if (!rs) return std::nullopt;
    if (rs->empty()) return QString();
    return rs->text(0, 0);
}

} // namespace

// The pattern is used as given: the caller places the wildcards and puts a backslash before a
// literal % or _.
QString LocatorOnBandStatus(const QString& locatorPattern, const QString& band) {
    return statusLetter(QStringLiteral("locator like ? escape '\\' and band=?"),
                        Values{locatorPattern, band});
}

QString LocatorBySatelliteStatus(const QString& locatorPattern) {
    // A null satname also fails this comparison, so such QSOs are left out.
    return statusLetter(QStringLiteral("locator like ? escape '\\' and satname<>''"), Values{locatorPattern});
}

QString IotaStatus(const QString& reference) {
    return statusLetter(QStringLiteral("iota=?"), Values{reference});
}

QStringList CountiesOfState(const QString& iotaFile, const QString& state) {
    QStringList counties;
    if (!QFileInfo(iotaFile).isFile()) return counties;
    try {
        SQLite::Database db(iotaFile.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "select county from counties where state=? order by county");
        q.bind(1, state.toStdString());
        while (q.executeStep())
            counties << QString::fromStdString(q.getColumn(0).getString());
    } catch (const std::exception&) {
        // A damaged file or one without the table offers no counties.
        counties.clear();
    }
    return counties;
}

std::optional<QString> FirstQSODateTime() {
    return firstText(QStringLiteral("select min(datetime) from logbook"));
}

std::optional<QString> LastQSODateTime() {
    return firstText(QStringLiteral("select max(datetime) from logbook"));
}

// Unlike firstText, a missing row gives no value here, the same as a failed query.
std::optional<QString> QSODateTime(qint64 id) {
    const auto rs = QueryOnce(QStringLiteral("select datetime from logbook where id=?"), {id});
    if (!rs || rs->empty()) return std::nullopt;
    return rs->text(0, 0);
}

std::optional<qint64> CountSameQSOs(const QString& call, const QString& dateTime, const QString& mode,
                                    const QString& band) {
    const std::optional<RecordSet> rs = QueryOnce(
        QStringLiteral("select count(*) from logbook where callsign = ? and datetime = ? and mode = ? and band = ?"),
        {call, dateTime, mode, band});
    if (!rs || rs->empty()) return std::nullopt;
    return rs->integer(0, 0);
}

std::optional<QStringList> LoggedModes() {
    const auto rs = Query(QStringLiteral("select distinct mode from logbook order by mode"));
    if (!rs) return std::nullopt;
    QStringList modes;
    for (int r = 0; r < rs->rowCount(); ++r)
        modes << rs->text(r, QStringLiteral("mode"));
    return modes;
}

// group_concat joins the keys with commas and skips nulls. A failed query gives an empty text.
QString CountryListKeys() {
    const auto rs = Query(QStringLiteral("select group_concat(dxcc) from dxlist"));
    return rs && !rs->empty() ? rs->text(0, 0) : QString();
}

} // namespace DBModul
