// LoTW confirmations into the log.
#include "logbook/db/DBModul_Confirmations.h"

#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Sql.h"

namespace DBModul {

using detail::RawStatement;
using detail::RefreshStatus;

namespace {
constexpr const char* kLotwImportMark = "lotw";
} // namespace

QString LogContinent(const QString& continent) {
    static const char* const kMapped[] = {"AN", "AS", "AF", "EU", "OC"};
    const QString upper = continent.toUpper();
    for (const char* c : kMapped)
        if (upper == QLatin1String(c)) return upper.left(1) + upper.mid(1).toLower();
    return continent;
}

std::optional<std::vector<LotwMatch>>
WriteLotwRecords(const std::vector<LotwRecord>& records,
                 const std::function<void(std::size_t, const LotwMatch&)>& beforeWrite) {
    if (!DBase() || !OpenDB()) return std::nullopt;
    LogDatabase& db = *DBase();
    std::vector<LotwMatch> out;
    out.reserve(records.size());
    const bool written = detail::WriteInTransaction(db, [&] {
        // The countries are recounted after the last slice: until then the cache may be behind.
        if (!detail::MarkStatusCacheUnsure(db, kLotwImportMark)) return false;
        // The first QSO the log returns for the minute wins; further ones of that minute stay alone.
        RawStatement find(db, "select id,dxcc from logbook where datetime like ? escape '\\' and callsign=? "
                              "and band=? order by id limit 1");
        // Each optional column keeps its value when the report's is empty (null bound).
        RawStatement up(db, "update logbook set lotwqsl='X',cq=coalesce(?2,cq),itu=coalesce(?3,itu),"
                            "dxcc=coalesce(?4,dxcc),dxccadif=coalesce(?5,dxccadif),iota=coalesce(?6,iota),"
                            "cnt=coalesce(?7,cnt),state=coalesce(?8,state),county=coalesce(?9,county),"
                            "locator=coalesce(?10,locator) where id=?1");
        if (!find.ok() || !up.ok()) {
            db.SetError(find.ok() ? up.message() : find.message());
            return false;
        }
        for (std::size_t k = 0; k < records.size(); ++k) {
            const LotwRecord& r = records[k];
            LotwMatch m;
            QString key = r.timeKey;
            key.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                .replace(QLatin1Char('%'), QLatin1String("\\%"))
                .replace(QLatin1Char('_'), QLatin1String("\\_"));
            find.bind(1, key + QLatin1Char('%'));
            find.bind(2, r.callsign);
            find.bind(3, r.band);
            const int rc = find.step();
            if (rc == SQLITE_ROW) {
                m.id = find.integer(0);
                m.loggedDxcc = find.text(1);
            } else if (rc != SQLITE_DONE) {
                db.SetError(find.message());
                return false;
            }
            find.reset();
            if (rc == SQLITE_DONE) {
                out.push_back(m);
                continue;
            }
            if (!r.confirmed) {
                m.result = LotwMatch::Result::NotConfirmed;
                out.push_back(m);
                continue;
            }
            m.result = LotwMatch::Result::Confirmed;
            up.reset();
            up.bind(1, m.id);
            for (int i = 2; i <= 10; ++i)
                up.bindNull(i);
            if (r.details) {
                if (r.cq > 0) up.bind(2, r.cq);
                if (r.itu > 0) up.bind(3, r.itu);
                if (!r.dxcc.isEmpty() && r.dxcc.compare(m.loggedDxcc, Qt::CaseInsensitive) != 0) {
                    // An entity the country list cannot name never replaces the logged one.
                    if (r.dxcc == QLatin1String("??") || r.dxccAdif <= 0) {
                        m.result = LotwMatch::Result::UnknownEntity;
                    } else {
                        m.result = LotwMatch::Result::Corrected;
                        up.bind(4, r.dxcc);
                        up.bind(5, r.dxccAdif);
                    }
                }
                const auto text = [&](int i, const QString& v) {
                    if (!v.isEmpty()) up.bind(i, v);
                };
                text(6, r.iota);
                text(7, LogContinent(r.cnt));
                text(8, r.state);
                text(9, r.county);
                text(10, r.locator);
            }
            if (beforeWrite) beforeWrite(k, m);
            if (!up.run()) {
                db.SetError(up.message());
                return false;
            }
            out.push_back(m);
        }
        return true;
    });
    db.Close();
    if (!written) return std::nullopt;
    return out;
}

std::optional<ConfirmedSets> ReadConfirmedSets() {
    if (!DBase() || !OpenDB()) return std::nullopt;
    LogDatabase& db = *DBase();
    ConfirmedSets sets;
    bool ok = false;
    {
        RawStatement q(db, "select iota,locator,band,satname,lotwqsl='X' from logbook "
                           "where qsl in ('R','X') or lotwqsl='X'");
        if (q.ok()) {
            int rc;
            while ((rc = q.step()) == SQLITE_ROW) {
                const bool lotw = q.integer(4) != 0;
                const QString iota = q.text(0);
                if (!iota.isEmpty()) {
                    sets.iota.insert(iota);
                    if (lotw) sets.iotaLotw.insert(iota);
                }
                const QString loc = q.text(1);
                if (loc.size() >= 4) {
                    const QString sq = loc.left(4).toUpper();
                    std::vector<std::pair<QString, QString>> keys;
                    keys.emplace_back(sq, q.text(2).toLower());
                    if (!q.text(3).isEmpty()) keys.emplace_back(sq, QString());
                    for (auto& key : keys) {
                        sets.square.insert(key);
                        if (lotw) sets.squareLotw.insert(key);
                    }
                }
            }
            ok = rc == SQLITE_DONE;
        }
    }
    db.Close();
    if (!ok) return std::nullopt;
    return sets;
}

std::optional<std::map<QString, QString>> ReadStatusCache() {
    if (!DBase() || !OpenDB()) return std::nullopt;
    LogDatabase& db = *DBase();
    std::map<QString, QString> out;
    bool ok = false;
    {
        RawStatement q(db, "select dxcc,info from dxlist");
        if (q.ok()) {
            int rc;
            while ((rc = q.step()) == SQLITE_ROW)
                out.emplace(q.text(0), q.text(1));
            ok = rc == SQLITE_DONE;
        }
    }
    db.Close();
    if (!ok) return std::nullopt;
    return out;
}

bool RecountStatuses(const QStringList& keys) {
    if (!DBase() || !OpenDB()) return false;
    LogDatabase& db = *DBase();
    const bool written = detail::WriteInTransaction(db, [&] {
        return detail::RefreshStatuses(db, keys) && detail::ClearStatusCacheMark(db, kLotwImportMark);
    });
    db.Close();
    return written;
}

bool WritePaperCard(const PaperCard& card) {
    if (!DBase() || !OpenDB()) return false;
    LogDatabase& db = *DBase();
    sqlite3* h = db.handle()->getHandle();
    bool changed = false;
    const bool written = detail::WriteInTransaction(db, [&] {
        RawStatement up(db, "update logbook set qsl=?2,qslindate=?3,state=?4,iota=?5,cq=?6,itu=?7,locator=?8 "
                            "where id=?1");
        if (!up.ok()) {
            db.SetError(up.message());
            return false;
        }
        up.bind(1, card.id);
        const QString* values[] = {&card.qsl, &card.qslindate, &card.state, &card.iota,
                                   &card.cq,  &card.itu,       &card.locator};
        for (int i = 0; i < 7; ++i)
            up.bind(i + 2, *values[i]);
        if (!up.run()) {
            db.SetError(up.message());
            return false;
        }
        // A QSO deleted meanwhile: nothing written, and the card is not taken as entered.
        changed = sqlite3_changes(h) == 1;
        return !changed || RefreshStatus(db, card.dxcc);
    });
    db.Close();
    return written && changed;
}

} // namespace DBModul
