// The per-country worked and confirmed cache (table `dxlist`); the recount of every QSO's country is
// DBModul_Recount.cpp.
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Sql.h"

#include "common/records/DXCC.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace DBModul {

using detail::RawStatement;
using detail::ReadTransaction;

// --- Status strings -------------------------------------------------------------------------------

void StatusBuilder::Add(const QString& band, const QString& mode, const QString& qsl,
                        const QString& lotwqsl) {
    Add(band, mode, sameLetter(qsl, 'X') || sameLetter(qsl, 'R'), sameLetter(lotwqsl, 'X'));
}

void StatusBuilder::Add(const QString& band, const QString& mode, bool paperConfirmed, bool lotwConfirmed) {
    const int b = DXCC::mBandtox(band);
    if (b < 1 || b > 12) return;
    AddCell(b, DXCC::ModeToxMode(mode), paperConfirmed, lotwConfirmed);
}

void StatusBuilder::AddCell(int b, int c, bool paperConfirmed, bool lotwConfirmed) {
    if (b < 1 || b > 12 || c < 1 || c > 3) return;
    any_ = true;
    char& cell = cells_[b - 1][c - 1];
    if (cell == 'X') return;
    const bool paper = cell == 'P' || paperConfirmed;
    const bool lotw = cell == 'L' || lotwConfirmed;
    cell = paper && lotw ? 'X' : lotw ? 'L' : paper ? 'P' : 'W';
}

bool StatusBuilder::sameLetter(const QString& text, char letter) {
    return text.size() == 1 && text[0].toUpper() == QLatin1Char(letter);
}

bool StatusBuilder::AddText(const QString& status) {
    if (status.size() != 48) return false;
    char cells[12][3];
    for (int b = 0; b < 12; ++b) {
        if (status[b * 4 + 3] != QLatin1Char(' ')) return false;
        for (int c = 0; c < 3; ++c) {
            const char16_t ch = status[b * 4 + c].unicode();
            if (ch != u'.' && ch != u'W' && ch != u'P' && ch != u'L' && ch != u'X') return false;
            cells[b][c] = ch == u'.' ? 0 : char(ch);
        }
    }
    for (int b = 0; b < 12; ++b)
        for (int c = 0; c < 3; ++c)
            if (cells[b][c]) AddCell(b + 1, c + 1, cells[b][c] == 'P' || cells[b][c] == 'X',
                                     cells[b][c] == 'L' || cells[b][c] == 'X');
    return true;
}

void StatusBuilder::SetCell(int b, int c, char letter) {
    if (b < 1 || b > 12 || c < 1 || c > 3) return;
    any_ = true;
    cells_[b - 1][c - 1] = letter;
}

QString StatusBuilder::Text() const {
    if (!any_) return {};
    QString s;
    s.reserve(48);
    for (const auto& band : cells_) {
        for (const char cell : band)
            s += QLatin1Char(cell ? cell : '.');
        s += QLatin1Char(' ');
    }
    return s;
}

namespace {

struct ValueFree {
    void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
};
using Value = std::unique_ptr<sqlite3_value, ValueFree>;

// The distinct values of one column among the rows that earlier columns of the status index
// fix, one index seek each: NULL first (when there is one), then the values from the smallest on.
// A stored NULL is probed apart because no bound value sorts between NULL and the empty text
// under the columns' text affinity.
class Distinct {
public:
    Distinct(LogDatabase& db, const char* column, const char* fixed, int nFixed)
        : null_(db, sql("select 1 from logbook where {fixed} and {column} is null limit 1", column, fixed, nFixed).constData()),
          first_(db, sql("select {column} from logbook where {fixed} and {column} >= '' order by {column} limit 1", column, fixed,
                             nFixed)
                         .constData()),
          next_(db, sql("select {column} from logbook where {fixed} and {column} > ?{next} order by {column} limit 1", column,
                            fixed, nFixed)
                        .constData()),
          nFixed_(nFixed) {}

    bool ok(LogDatabase& db) const {
        for (const RawStatement* st : {&null_, &first_, &next_})
            if (!st->ok()) {
                db.SetError(st->message());
                return false;
            }
        return true;
    }

    // Calls `each` with every value, after binding `fixed` (the country's key, then the values of
    // the earlier columns) until it returns false. Nothing on an error, else whether it ran to
    // the end.
    template <class Each>
    std::optional<bool> forEach(LogDatabase& db, const QString& key, std::initializer_list<sqlite3_value*> fixed,
                                sqlite3_value* null, Each&& each) {
        bind(null_, key, fixed);
        int rc = null_.step();
        null_.reset();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed(db, null_);
        if (rc == SQLITE_ROW && !each(null)) return false;
        Value current;
        for (RawStatement* st = &first_;; st = &next_) {
            bind(*st, key, fixed);
            if (st == &next_) sqlite3_bind_value(st->handle(), nFixed_ + 1, current.get());
            rc = st->step();
            if (rc == SQLITE_ROW) current.reset(sqlite3_value_dup(sqlite3_column_value(st->handle(), 0)));
            st->reset();
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed(db, *st);
            if (rc == SQLITE_DONE) return true;
            if (!current) {
                db.SetError(QStringLiteral("out of memory"));
                return std::nullopt;
            }
            if (!each(current.get())) return false;
        }
    }

private:
    static QByteArray sql(const char* pattern, const char* column, const char* fixed, int nFixed) {
        QByteArray s(pattern);
        s.replace("{fixed}", fixed).replace("{column}", column).replace("{next}", QByteArray::number(nFixed + 1));
        return s;
    }
    static void bind(RawStatement& st, const QString& key, std::initializer_list<sqlite3_value*> fixed) {
        st.bind(1, key);
        int i = 2;
        for (sqlite3_value* v : fixed)
            sqlite3_bind_value(st.handle(), i++, v);
    }
    static std::optional<bool> failed(LogDatabase& db, const RawStatement& st) {
        db.SetError(st.message());
        return std::nullopt;
    }

    RawStatement null_, first_, next_;
    int nFixed_;
};

// Decides single cells of a country's status from the rows in them, by seeks into the status
// index (country, band, mode, qsl, lotwqsl): the country's distinct band texts, the distinct mode
// texts of a band that falls in the cell, then a seek for a confirming letter. The largest country
// has hundreds of thousands of rows but a few dozen texts, so a cell costs a handful of seeks where
// a count reads every row. Without the index (a file that could not take it) the same statements
// give the same answers, only slower.
class CellProbe {
public:
    explicit CellProbe(LogDatabase& db)
        : db_(db), any_(db, "select 1 from logbook where dxcc=?1 limit 1"), nullValue_(db, "select null"),
          bands_(db, "band", "dxcc=?1", 1), modes_(db, "mode", "dxcc=?1 and band is ?2", 2),
          qsls_(db, "qsl", "dxcc=?1 and band is ?2 and mode is ?3", 3),
          paper_(db, "select 1 from logbook where dxcc=?1 and band is ?2 and mode is ?3 "
                     "and qsl in ('X', 'x', 'R', 'r') limit 1"),
          lotw_(db, "select 1 from logbook where dxcc=?1 and band is ?2 and mode is ?3 and qsl is ?4 "
                    "and lotwqsl in ('X', 'x') limit 1") {}

    bool ok() {
        for (RawStatement* st : {&any_, &nullValue_, &paper_, &lotw_})
            if (!st->ok()) {
                db_.SetError(st->message());
                return false;
            }
        if (!bands_.ok(db_) || !modes_.ok(db_) || !qsls_.ok(db_)) return false;
        if (nullValue_.step() != SQLITE_ROW) {
            db_.SetError(nullValue_.message());
            return false;
        }
        null_.reset(sqlite3_value_dup(sqlite3_column_value(nullValue_.handle(), 0)));
        nullValue_.reset();
        return bool(null_);
    }

    // Whether any row of `key` is left; nothing on an error.
    std::optional<bool> anyRow(const QString& key) {
        any_.bind(1, key);
        const int rc = any_.step();
        any_.reset();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            db_.SetError(any_.message());
            return std::nullopt;
        }
        return rc == SQLITE_ROW;
    }

    // The letter of cell (band index, mode class) from the rows of `key` (0 when none counts
    // there); nothing on an error.
    std::optional<char> cell(const QString& key, int band, int mode) {
        bool worked = false, paper = false, lotw = false, failed = false;
        auto check = [&](std::optional<bool> r, bool& into) {
            if (!r) failed = true;
            else into = *r;
            return !failed;
        };
        auto onMode = [&](sqlite3_value* b, sqlite3_value* m) {
            if (modeOf(m) != mode) return true;
            worked = true;
            if (!paper && !check(exists(paper_, key, {b, m}), paper)) return false;
            if (!lotw) {
                const std::optional<bool> r = qsls_.forEach(db_, key, {b, m}, null_.get(), [&](sqlite3_value* q) {
                    return check(exists(lotw_, key, {b, m, q}), lotw) && !lotw;
                });
                if (!r) failed = true;
            }
            return !failed && !(paper && lotw);
        };
        const std::optional<bool> r = bands_.forEach(db_, key, {}, null_.get(), [&](sqlite3_value* b) {
            if (bandOf(b) != band) return true;
            const std::optional<bool> m =
                modes_.forEach(db_, key, {b}, null_.get(), [&](sqlite3_value* m) { return onMode(b, m); });
            if (!m) failed = true;
            return m.value_or(false);
        });
        if (!r || failed) return std::nullopt;
        if (!worked) return char(0);
        return paper && lotw ? 'X' : lotw ? 'L' : paper ? 'P' : 'W';
    }

    // The whole status string of `key` as a count of its rows gives it ("" without rows), from
    // the distinct texts alone: a cell's confirmations are looked for only until it has both.
    std::optional<QString> status(const QString& key) {
        const std::optional<bool> any = anyRow(key);
        if (!any) return std::nullopt;
        if (!*any) return QString();
        StatusBuilder builder;
        char cells[12][3] = {};
        bool failed = false;
        auto check = [&](std::optional<bool> r, bool& into) {
            if (!r) failed = true;
            else into = *r;
            return !failed;
        };
        const std::optional<bool> r = bands_.forEach(db_, key, {}, null_.get(), [&](sqlite3_value* b) {
            const int band = bandOf(b);
            if (!band) return true;
            const std::optional<bool> m = modes_.forEach(db_, key, {b}, null_.get(), [&](sqlite3_value* m) {
                const int mode = modeOf(m);
                char& cell = cells[band - 1][mode - 1];
                bool paper = cell == 'P' || cell == 'X', lotw = cell == 'L' || cell == 'X';
                if (!paper && !check(exists(paper_, key, {b, m}), paper)) return false;
                if (!lotw) {
                    const std::optional<bool> q =
                        qsls_.forEach(db_, key, {b, m}, null_.get(), [&](sqlite3_value* q) {
                            return check(exists(lotw_, key, {b, m, q}), lotw) && !lotw;
                        });
                    if (!q) failed = true;
                    if (failed) return false;
                }
                cell = paper && lotw ? 'X' : lotw ? 'L' : paper ? 'P' : 'W';
                builder.AddCell(band, mode, paper, lotw);
                return true;
            });
            if (!m) failed = true;
            return !failed;
        });
        if (!r || failed) return std::nullopt;
        // Rows on bands outside the table still make a (dotted) string.
        if (builder.IsEmpty()) return QString(QStringLiteral("... ")).repeated(12);
        return builder.Text();
    }

private:
    std::optional<bool> exists(RawStatement& st, const QString& key, std::initializer_list<sqlite3_value*> values) {
        st.bind(1, key);
        int i = 2;
        for (sqlite3_value* v : values)
            sqlite3_bind_value(st.handle(), i++, v);
        const int rc = st.step();
        st.reset();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            db_.SetError(st.message());
            return std::nullopt;
        }
        return rc == SQLITE_ROW;
    }

    static QString textOf(sqlite3_value* v) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
    }
    static int bandOf(sqlite3_value* v) {
        const int b = DXCC::mBandtox(textOf(v));
        return b >= 1 && b <= 12 ? b : 0;
    }
    static int modeOf(sqlite3_value* v) { return DXCC::ModeToxMode(textOf(v)); }

    LogDatabase& db_;
    RawStatement any_, nullValue_;
    Distinct bands_, modes_, qsls_;
    RawStatement paper_, lotw_;
    Value null_;
};

// The status of the rows that `sql` selects by `value`; nothing when the log cannot be read, ""
// when no row matches.
std::optional<QString> statusOf(LogDatabase& db, const char* sql, const QString& value) {
    RawStatement q(db, sql);
    if (!q.ok()) {
        db.SetError(q.message());
        return std::nullopt;
    }
    q.bind(1, value);
    // A large country has tens of thousands of QSOs on a few dozen band and mode texts: each text
    // is mapped once, and the letters are read as bytes.
    std::unordered_map<std::string, int> bands, modes;
    auto lookup = [](std::unordered_map<std::string, int>& map, std::string_view text, auto&& compute) {
        auto it = map.find(std::string(text));
        if (it == map.end())
            it = map.emplace(std::string(text),
                             compute(QString::fromUtf8(text.data(), qsizetype(text.size()))))
                     .first;
        return it->second;
    };
    auto letter = [](std::string_view t, char a, char b) {
        return t.size() == 1 && (std::toupper(static_cast<unsigned char>(t[0])) == a ||
                                 std::toupper(static_cast<unsigned char>(t[0])) == b);
    };
    StatusBuilder b;
    bool rows = false;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        rows = true;
        const int band = lookup(bands, q.utf8(0), [](const QString& t) { return DXCC::mBandtox(t); });
        if (band < 1 || band > 12) continue;
        const int mode = lookup(modes, q.utf8(1), [](const QString& t) { return DXCC::ModeToxMode(t); });
        b.AddCell(band, mode, letter(q.utf8(2), 'X', 'R'), letter(q.utf8(3), 'X', 'X'));
    }
    if (rc != SQLITE_DONE) {
        db.SetError(q.message());
        return std::nullopt;
    }
    if (!rows) return QString();
    // Rows on bands outside the table still make a (dotted) string.
    if (b.IsEmpty()) return QString(QStringLiteral("... ")).repeated(12);
    return b.Text();
}

constexpr const char* kByKey = "select band, mode, qsl, lotwqsl from logbook where dxcc=?";
constexpr const char* kByCall = "select band, mode, qsl, lotwqsl from logbook where callsign=?";

bool hasStatusIndex(LogDatabase& db) {
    RawStatement q(db, "select 1 from sqlite_master where type='index' and name='StatusIdx' and tbl_name='logbook'");
    return q.ok() && q.step() == SQLITE_ROW;
}

// A country's status from its rows: by seeks into the status index where the log has it, so the
// call check on leaving the field and every recount of one country cost the same in a log of a
// million QSOs as in a small one; else by reading the rows.
std::optional<QString> countryStatus(LogDatabase& db, const QString& key) {
    if (!hasStatusIndex(db)) return statusOf(db, kByKey, key);
    CellProbe probe(db);
    if (!probe.ok()) return std::nullopt;
    return probe.status(key);
}

QString statusString(const char* sql, const QString& value) {
    if (!OpenDB()) return {};
    LogDatabase& db = *DBase();
    const std::optional<QString> s = statusOf(db, sql, value);
    db.Close();
    return s.value_or(QString());
}

} // namespace

QString GetDXCCInfoString(const QString& key) {
    if (!OpenDB()) return {};
    LogDatabase& db = *DBase();
    std::optional<QString> s;
    {
        // A large country's status takes a few hundred probes.
        const ReadTransaction together(db);
        s = countryStatus(db, key);
    }
    db.Close();
    return s.value_or(QString());
}

QString GetCallInfoString(const QString& call) {
    return statusString(kByCall, call);
}

QString GetDXCCInfo(const QString& key) {
    if (!OpenDB()) return {};
    LogDatabase& db = *DBase();
    QString info;
    RawStatement q(db, "select info from dxlist where dxcc=?");
    if (q.ok()) {
        q.bind(1, key);
        if (q.step() == SQLITE_ROW) info = q.text(0);
    }
    db.Close();
    return info;
}

namespace detail {

bool RefreshStatus(LogDatabase& db, const QString& key) {
    if (key.isEmpty() || key == QLatin1String("??")) return true;
    return RefreshStatus(db, key, SaveState::snapshot());
}

bool RefreshStatus(LogDatabase& db, const QString& key, const SaveState& state) {
    if (key.isEmpty() || key == QLatin1String("??")) return true;
    const std::optional<QString> s = countryStatus(db, key);
    if (!s) return false;
    RawStatement has(db, "select 1 from dxlist where dxcc=?");
    has.bind(1, key);
    const bool exists = has.ok() && has.step() == SQLITE_ROW;
    if (!exists && !s->isEmpty()) {
        RawStatement ins(db, "insert into dxlist(dxcc, info, dxccadif) values(?, ?, ?)");
        ins.bind(1, key);
        ins.bind(2, *s);
        ins.bind(3, qint64(DXCC::GetAdifNumber(key, state.tables)));
        if (!ins.run()) {
            db.SetError(ins.message());
            return false;
        }
    } else if (exists) {
        RawStatement up(db, s->isEmpty() ? "delete from dxlist where dxcc=?2"
                                         : "update dxlist set info=?1 where dxcc=?2");
        if (!s->isEmpty()) up.bind(1, *s);
        up.bind(2, key);
        if (!up.run()) {
            db.SetError(up.message());
            return false;
        }
    }
    return true;
}

bool MergeStatuses(LogDatabase& db, const QSO* qsos, std::size_t count, qint64 firstId, const SaveState& state) {
    // The new QSOs by country, in order of first appearance.
    QStringList keys;
    QHash<QString, std::vector<const QSO*>> byKey;
    for (std::size_t i = 0; i < count; ++i) {
        if (!qsos[i].dxcc) continue;
        const QString& key = qsos[i].dxcc->DXCC;
        if (key.isEmpty() || key == QLatin1String("??")) continue;
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            keys << key;
            it = byKey.insert(key, {});
        }
        it->push_back(&qsos[i]);
    }
    RawStatement cached(db, "select info from dxlist where dxcc=?");
    RawStatement earlier(db, "select 1 from logbook where dxcc=? and id<? limit 1");
    RawStatement ins(db, "insert into dxlist(dxcc, info, dxccadif) values(?, ?, ?)");
    RawStatement up(db, "update dxlist set info=? where dxcc=?");
    for (RawStatement* st : {&cached, &earlier, &ins, &up})
        if (!st->ok()) {
            db.SetError(st->message());
            return false;
        }
    for (const QString& key : std::as_const(keys)) {
        StatusBuilder b;
        cached.bind(1, key);
        const int rc = cached.step();
        const bool exists = rc == SQLITE_ROW;
        // A cached text that is no status string is not merged into: the country is counted anew.
        bool usable = exists && b.AddText(cached.text(0));
        cached.reset();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            db.SetError(cached.message());
            return false;
        }
        if (!exists) {
            earlier.bind(1, key);
            earlier.bind(2, firstId);
            const int e = earlier.step();
            earlier.reset();
            if (e != SQLITE_ROW && e != SQLITE_DONE) {
                db.SetError(earlier.message());
                return false;
            }
            usable = e == SQLITE_DONE;
        }
        if (!usable) {
            if (!RefreshStatus(db, key, state)) return false;
            continue;
        }
        for (const QSO* q : byKey.value(key))
            b.Add(q->Band, q->Mode, q->QSL, q->LotWQSL);
        // Rows on bands outside the table still make a (dotted) string.
        const QString text = b.IsEmpty() ? QString(QStringLiteral("... ")).repeated(12) : b.Text();
        RawStatement& write = exists ? up : ins;
        if (exists) {
            up.bind(1, text);
            up.bind(2, key);
        } else {
            ins.bind(1, key);
            ins.bind(2, text);
            ins.bind(3, qint64(DXCC::GetAdifNumber(key, state.tables)));
        }
        if (!write.run()) {
            db.SetError(write.message());
            return false;
        }
    }
    return true;
}

namespace {

// The cell a row counts in and the confirmations it brings there; no cell for rows the table
// leaves out.
struct Counted {
    int band = 0, mode = 0;
    bool paper = false, lotw = false;
    bool counts() const { return band >= 1 && band <= 12 && mode >= 1 && mode <= 3; }
};

Counted counted(const StatusRow& r) {
    Counted c{DXCC::mBandtox(r.band), DXCC::ModeToxMode(r.mode),
              StatusBuilder::sameLetter(r.qsl, 'X') || StatusBuilder::sameLetter(r.qsl, 'R'),
              StatusBuilder::sameLetter(r.lotwqsl, 'X')};
    if (c.band < 1 || c.band > 12) c.mode = 0;
    return c;
}

bool countedKey(const QString& key) {
    return !key.isEmpty() && key != QLatin1String("??");
}

struct Cell {
    int band, mode;
    bool operator==(const Cell&) const = default;
};

// The cached status of `key` after some of its rows changed: the cells in `recount` are decided
// anew from the rows in them, `added` is merged in. `gained`: the country gained the edited row,
// so a country without a cached status that has no other row is counted from it alone. A country
// without a usable cached status otherwise is counted whole; one without rows loses its status.
bool settleStatus(LogDatabase& db, const QString& key, const std::vector<Cell>& recount, const Counted* added,
                  bool gained) {
    if (!countedKey(key)) return true;
    RawStatement cached(db, "select info from dxlist where dxcc=?");
    if (!cached.ok()) {
        db.SetError(cached.message());
        return false;
    }
    cached.bind(1, key);
    const int rc = cached.step();
    StatusBuilder b;
    const bool exists = rc == SQLITE_ROW;
    const bool usable = exists && b.AddText(cached.text(0));
    cached.reset();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        db.SetError(cached.message());
        return false;
    }
    CellProbe probe(db);
    if (!probe.ok()) return false;
    const std::optional<bool> any = probe.anyRow(key);
    if (!any) return false;
    if (!*any) {
        if (!exists) return true;
        RawStatement del(db, "delete from dxlist where dxcc=?");
        del.bind(1, key);
        if (!del.run()) {
            db.SetError(del.message());
            return false;
        }
        return true;
    }
    bool alone = false;
    if (!exists && gained) {
        RawStatement two(db, "select count(*) from (select 1 from logbook where dxcc=? limit 2)");
        if (!two.ok()) {
            db.SetError(two.message());
            return false;
        }
        two.bind(1, key);
        if (two.step() != SQLITE_ROW) {
            db.SetError(two.message());
            return false;
        }
        alone = two.integer(0) == 1;
    }
    if (!usable && !alone) return RefreshStatus(db, key);
    for (const Cell& c : recount) {
        const std::optional<char> letter = probe.cell(key, c.band, c.mode);
        if (!letter) return false;
        b.SetCell(c.band, c.mode, *letter);
    }
    if (added && added->counts()) b.AddCell(added->band, added->mode, added->paper, added->lotw);
    // Rows on bands outside the table still make a (dotted) string.
    const QString text = b.IsEmpty() ? QString(QStringLiteral("... ")).repeated(12) : b.Text();
    RawStatement write(db, exists ? "update dxlist set info=?2 where dxcc=?1"
                                  : "insert into dxlist(dxcc, info, dxccadif) values(?1, ?2, ?3)");
    write.bind(1, key);
    write.bind(2, text);
    if (!exists) write.bind(3, qint64(DXCC::GetAdifNumber(key)));
    if (!write.run()) {
        db.SetError(write.message());
        return false;
    }
    return true;
}

} // namespace

bool EditStatus(LogDatabase& db, const StatusRow& before, const StatusRow& after) {
    const Counted was = counted(before), is = counted(after);
    const bool sameKey = before.key == after.key;
    if (sameKey && was.counts() && is.band == was.band && is.mode == was.mode && is.paper == was.paper &&
        is.lotw == was.lotw)
        return true; // what the country's status counts is as it was
    if (sameKey && !was.counts() && !is.counts()) return true;
    // The row's former cell is decided anew unless the row only added to it.
    std::vector<Cell> recount;
    if (was.counts() && !(sameKey && is.band == was.band && is.mode == was.mode && (is.paper || !was.paper) &&
                          (is.lotw || !was.lotw)))
        recount.push_back({was.band, was.mode});
    if (sameKey) return settleStatus(db, after.key, recount, &is, false);
    return settleStatus(db, before.key, recount, nullptr, false) && settleStatus(db, after.key, {}, &is, true);
}

bool RemovedStatus(LogDatabase& db, const std::vector<StatusRow>& removed) {
    QStringList keys;
    QHash<QString, std::vector<Cell>> cells;
    for (const StatusRow& r : removed) {
        if (!countedKey(r.key)) continue;
        auto it = cells.find(r.key);
        if (it == cells.end()) {
            keys << r.key;
            it = cells.insert(r.key, {});
        }
        const Counted c = counted(r);
        if (c.counts() && std::find(it->begin(), it->end(), Cell{c.band, c.mode}) == it->end())
            it->push_back({c.band, c.mode});
    }
    for (const QString& key : std::as_const(keys))
        if (!settleStatus(db, key, cells.value(key), nullptr, false)) return false;
    return true;
}

std::optional<StatusRow> ReadStatusRow(LogDatabase& db, qint64 id) {
    RawStatement q(db, "select dxcc, band, mode, qsl, lotwqsl from logbook where id=?");
    if (!q.ok()) {
        db.SetError(q.message());
        return std::nullopt;
    }
    q.bind(1, id);
    const int rc = q.step();
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) db.SetError(q.message());
        return std::nullopt;
    }
    return StatusRow{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4)};
}

bool RefreshStatuses(LogDatabase& db, const QStringList& keys) {
    QSet<QString> done;
    for (const QString& key : keys) {
        if (done.contains(key)) continue;
        done.insert(key);
        if (!RefreshStatus(db, key)) return false;
    }
    return true;
}

} // namespace detail

void UpdateDX(const QString& key) {
    if (key.isEmpty() || key == QLatin1String("??")) return;
    if (!OpenDB()) return;
    LogDatabase& db = *DBase();
    // The status and the row change in one transaction, so the cache never holds a string of a
    // state of the log that another writer has already changed.
    detail::WriteInTransaction(db, [&] { return detail::RefreshStatus(db, key); });
    db.Close();
}

void RenewDX() {
    for (qint32 i = 1; i <= DXCC::dxcount(); ++i)
        UpdateDX(DXCC::DXEntry(i).DXCC);
}

void UpdateDXCC(qint64 id, bool withZones) {
    DisableModTrigger();
    if (!OpenDB()) {
        EnableModTrigger();
        return;
    }
    LogDatabase& db = *DBase();
    const auto rs = db.SQLSelect(QStringLiteral("select * from logbook where id=?"), {id});
    if (rs && !rs->empty()) {
        const QDate day =
            QDate::fromString(rs->text(0, QStringLiteral("datetime")).left(10), QStringLiteral("yyyy-MM-dd"));
        const Country c = DXCC::GetDXCC(rs->text(0, QStringLiteral("callsign")), day);
        const QString oldKey = rs->text(0, QStringLiteral("dxcc"));
        const QString newKey = c.DXCC;
        bool needs = oldKey != c.DXCC || rs->text(0, QStringLiteral("cnt")) != c.Cnt ||
                     rs->integer(0, QStringLiteral("dxccadif")) != c.ADIF;
        if (withZones)
            needs = needs || rs->integer(0, QStringLiteral("cq")) != c.Zone ||
                    rs->integer(0, QStringLiteral("itu")) != c.ITU;
        if (needs) {
            Values v{c.DXCC, c.Cnt, qint64(c.ADIF)};
            QString sql = QStringLiteral("update logbook set dxcc=?, cnt=?, dxccadif=?");
            if (withZones) {
                sql += QStringLiteral(", cq=?, itu=?");
                v.push_back(qint64(c.Zone));
                v.push_back(qint64(c.ITU));
            }
            v.push_back(id);
            // The QSO and the cached status of its old and its new country change together.
            detail::WriteInTransaction(db, [&] {
                const std::optional<detail::StatusRow> before = detail::ReadStatusRow(db, id);
                if (!before || !db.SQLExecute(sql + QStringLiteral(" where id=?"), v)) return false;
                detail::StatusRow after = *before;
                after.key = newKey;
                return detail::EditStatus(db, *before, after);
            });
        }
    }
    db.Close();
    EnableModTrigger();
}

} // namespace DBModul
