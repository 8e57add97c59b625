// eQSL inbox cards against the log.
#include "logbook/db/DBModul_Eqsl.h"

#include "logbook/db/DBModul_Sql.h"

#include <QDateTime>
#include <QTimeZone>

namespace DBModul {

using detail::RawStatement;

namespace {
// "YYYY-MM-DD hh:mm:ss" as UTC, read without the system's zone data (asked for every local time).
QDateTime utcOf(const QString& text) {
    if (text.size() < 19 || text[10] != u' ') return {};
    return QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")),
                     QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss")), QTimeZone::utc());
}
} // namespace

QString EqslAfterCard(const QString& before) {
    const QString b = before.trimmed().toUpper();
    if (b == QLatin1String("S")) return QStringLiteral("X");
    if (b == QLatin1String("X")) return before;
    return QStringLiteral("R");
}

std::optional<std::vector<EqslMatch>> WriteEqslCards(const std::vector<EqslCard>& cards) {
    if (!DBase() || !OpenDB()) return std::nullopt;
    LogDatabase& db = *DBase();
    std::vector<EqslMatch> out;
    out.reserve(cards.size());
    const bool written = detail::WriteInTransaction(db, [&] {
        // The call itself, or the call and "/" and a suffix: "/" sorts just before "0", so the
        // suffixed calls lie in the range ["CALL/", "CALL0") of the call index.
        RawStatement find(db, "select id,eqsl,datetime from logbook where (callsign=?1 or "
                              "(callsign>=?1||'/' and callsign<?1||'0')) and substr(datetime,1,10)=?2 "
                              "and band=?3 collate nocase order by id");
        RawStatement up(db, "update logbook set eqsl=?2 where id=?1");
        if (!find.ok() || !up.ok()) {
            db.SetError(find.ok() ? up.message() : find.message());
            return false;
        }
        for (const EqslCard& c : cards) {
            EqslMatch m;
            const QDateTime at = utcOf(c.dateTime);
            if (at.isValid() && !c.callsign.isEmpty()) {
                find.bind(1, c.callsign);
                find.bind(2, c.dateTime.left(10));
                find.bind(3, c.band);
                qint64 best = -1;
                QString letter;
                int rc;
                while ((rc = find.step()) == SQLITE_ROW) {
                    const QDateTime t = utcOf(find.text(2));
                    const qint64 gap = t.isValid() ? qAbs(t.secsTo(at)) : (qint64(1) << 40);
                    if (best < 0 || gap < best) {
                        best = gap;
                        m.id = find.integer(0);
                        letter = find.text(1);
                    }
                }
                find.reset();
                if (rc != SQLITE_DONE) {
                    db.SetError(find.message());
                    return false;
                }
                if (best >= 0) {
                    m.found = true;
                    m.qsl = EqslAfterCard(letter);
                    up.bind(1, m.id);
                    up.bind(2, m.qsl);
                    if (up.step() != SQLITE_DONE) {
                        db.SetError(up.message());
                        return false;
                    }
                    up.reset();
                }
            }
            out.push_back(m);
        }
        return true;
    });
    db.Close();
    if (!written) return std::nullopt;
    return out;
}

} // namespace DBModul
