// The search window's statements, its result rows, the custom search and the send-again writes.
#include "logbook/db/DBModul_Search.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Sql.h"
#include "logbook/db/DBModul_StopHandlers.h"

#include "common/records/DXCC.h"
#include "logbook/texts/Localisations.h"
#include "common/platform/Notifier.h"
#include "common/records/Stringfunktionen.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>

namespace DBModul {

using detail::RawStatement;

namespace {

bool same(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The date range and the band, power, mode and continent conditions, in that order.
Statement filtered(const char* select, const SearchFilter& f) {
    Statement s{QLatin1String(select) + QLatin1String(" from logbook where datetime >= ? and datetime <= ?"),
                {f.from, f.to}};
    const auto equal = [&s](const char* column, const QString& value) {
        if (value.isEmpty()) return;
        s.sql += QLatin1String(" and ") + QLatin1String(column) + QLatin1String(" = ?");
        s.values.emplace_back(value);
    };
    equal("band", f.band);
    equal("power", f.power);
    if (same(f.mode, "Phone"))
        s.sql += QLatin1String(" and (mode='SSB' or mode='FM' or mode='AM')");
    else if (same(f.mode, "Digi"))
        s.sql += QLatin1String(" and (mode<>'CW' and mode<>'SSB' and mode<>'FM'  and mode<>'AM')");
    else if (same(f.mode, "PSK*"))
        s.sql += QLatin1String(" and mode like 'PSK%'");
    else
        equal("mode", f.mode);
    equal("cnt", f.continent);
    return s;
}

const char* qslCondition(QSLKind qsl) {
    switch (qsl) {
    case QSLKind::Either:
        return " and (qsl='X' or qsl='R' or lotwqsl='X')";
    case QSLKind::Paper:
    case QSLKind::PaperOnly:
        return " and (qsl='X' or qsl='R')";
    case QSLKind::LotW:
    case QSLKind::LotWOnly:
        return " and lotwqsl='X'";
    case QSLKind::eQSL:
        return " and (eqsl='X' or eqsl='R')";
    }
    return "";
}

const char* const kOrder = " order by dxcc";

// A DXCC query as it runs: the same keys, found through the index on `dxcc` (each key's QSOs are
// looked at until one meets the conditions) rather than by reading every QSO of the range.
Statement runnable(const Statement& s) {
    static const QString start = QStringLiteral("select distinct dxcc from logbook where ");
    if (!s.sql.startsWith(start)) return s;
    QString conditions = s.sql.mid(start.size());
    const bool ordered = conditions.endsWith(QLatin1String(kOrder));
    if (ordered) conditions.chop(qsizetype(qstrlen(kOrder)));
    return {QStringLiteral("select k.dxcc from (select distinct dxcc from logbook) k where exists (select 1 from "
                           "logbook where dxcc = k.dxcc and (") +
                conditions + QStringLiteral("))") + (ordered ? QStringLiteral(" order by k.dxcc") : QString()),
            s.values};
}

// The first column of every row of a DXCC query; nothing when it fails. Leaves the log closed.
std::optional<QStringList> keysOf(const Statement& query) {
    const Statement s = runnable(query);
    auto set = Query(s.sql, s.values);
    if (LogDatabase* db = DBase()) db->Close();
    if (!set) return std::nullopt;
    QStringList keys;
    keys.reserve(set->rowCount());
    for (int r = 0; r < set->rowCount(); ++r)
        keys << set->text(r, 0);
    return keys;
}

bool isNoKey(const QString& key) {
    return key.isEmpty() || key == QLatin1String("??") || key == QLatin1String("##");
}

bool containsKey(const QStringList& keys, const QString& key) {
    return keys.contains(key, Qt::CaseInsensitive);
}

// A field of a zone list read as a number, 0 when it is none.
qint64 zoneNumber(const QString& field) {
    const QString t = field.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t[n].isDigit())
        ++n;
    return t.left(n).toLongLong();
}

// " and column = ?" for one value, " and (column = ? or column = ?)" for several.
void anyOf(Statement& s, const char* column, const Values& values) {
    if (values.empty()) return;
    QStringList tests;
    for (const QVariant& v : values) {
        tests << QLatin1String(column) + QLatin1String(" = ?");
        s.values.push_back(v);
    }
    s.sql += values.size() == 1 ? QLatin1String(" and ") + tests.first()
                                : QLatin1String(" and (") + tests.join(QLatin1String(" or ")) + QLatin1Char(')');
}

const char* const kQSLStates[] = {
    "",
    " and (qsl='X' or qsl='R' or lotwqsl='X')",
    " and (qsl='X' or qsl='R')",
    " and lotwqsl='X'",
    " and (eqsl='X' or eqsl='R')",
    " and lotwqsl<>'X' and qsl<>'X' and qsl<>'R'",
    " and qsl<>'X' and qsl<>'R'",
    " and lotwqsl<>'X'",
    " and qsl='B'",
    " and qsl='N'",
    " and (qsl='R' or qsl='W')",
    " and qsl='-'",
    " and qsl='S'",
    " and lotwqsl='W'",
    " and lotwqsl='-'",
};

bool isNulCell(QByteArrayView t) {
    return t.size() == 1 && t[0] == '\0';
}

} // namespace

// --- DXCC search ----------------------------------------------------------------------------------

Statement DXCCWorkedQuery(const SearchFilter& filter) {
    Statement s = filtered("select distinct dxcc", filter);
    s.sql += QLatin1String(kOrder);
    return s;
}

Statement DXCCConfirmedQuery(const SearchFilter& filter, QSLKind qsl) {
    Statement s = filtered("select distinct dxcc", filter);
    s.sql += QLatin1String(qslCondition(qsl)) + QLatin1String(kOrder);
    return s;
}

Statement DXCCExclusionQuery(const SearchFilter& filter, QSLKind qsl) {
    Statement s = filtered("select distinct dxcc", filter);
    s.sql += QLatin1String(qslCondition(qsl == QSLKind::PaperOnly ? QSLKind::LotW : QSLKind::Paper));
    return s;
}

bool IsRealCountry(int entry) {
    const Country& c = DXCC::DXEntry(entry);
    return !c.DXCC.isEmpty() && c.ADIF != 0;
}

DXCCSearchResult RunDXCCSearch(DXCCKind kind, QSLKind qsl, const SearchFilter& filter) {
    DXCCSearchResult out;
    // Only "Confirmed DXCCs" knows the two "only" kinds.
    const QSLKind plain = qsl == QSLKind::PaperOnly ? QSLKind::Paper : qsl == QSLKind::LotWOnly ? QSLKind::LotW : qsl;
    switch (kind) {
    case DXCCKind::Worked:
    case DXCCKind::Confirmed: {
        out.stored = kind == DXCCKind::Worked ? DXCCWorkedQuery(filter) : DXCCConfirmedQuery(filter, qsl);
        const auto keys = keysOf(out.stored);
        if (!keys) break;
        QStringList excluded;
        if (kind == DXCCKind::Confirmed && (qsl == QSLKind::PaperOnly || qsl == QSLKind::LotWOnly))
            excluded = keysOf(DXCCExclusionQuery(filter, qsl)).value_or(QStringList());
        for (const QString& key : *keys)
            if (!isNoKey(key) && !containsKey(excluded, key)) out.keys << key;
        break;
    }
    case DXCCKind::NotWorked:
    case DXCCKind::NotConfirmed: {
        out.stored = kind == DXCCKind::NotWorked ? DXCCWorkedQuery(filter) : DXCCConfirmedQuery(filter, plain);
        const auto keys = keysOf(out.stored);
        if (!keys) break;
        const QSet<QString> found = [&] {
            QSet<QString> s;
            for (const QString& k : *keys)
                s.insert(k.toUpper());
            return s;
        }();
        for (int i = 1; i <= DXCC::dxcount(); ++i) {
            if (!IsRealCountry(i)) continue;
            const Country& c = DXCC::DXEntry(i);
            if (!filter.continent.isEmpty() && c.Cnt.compare(filter.continent, Qt::CaseInsensitive) != 0) continue;
            if (!found.contains(c.DXCC.toUpper())) out.keys << c.DXCC;
        }
        break;
    }
    case DXCCKind::WorkedNotConfirmed: {
        out.stored = DXCCWorkedQuery(filter);
        const auto worked = keysOf(out.stored);
        out.stored = DXCCConfirmedQuery(filter, plain);
        const auto confirmed = keysOf(out.stored);
        if (!worked || !confirmed) break;
        QStringList left;
        for (const QString& key : *worked)
            if (!isNoKey(key)) left << key;
        for (const QString& key : *confirmed) {
            const auto it = std::find_if(left.begin(), left.end(), [&](const QString& k) {
                return k.compare(key, Qt::CaseInsensitive) == 0;
            });
            if (it != left.end()) left.erase(it);
        }
        out.keys = left;
        break;
    }
    }
    return out;
}

// --- QSO search -----------------------------------------------------------------------------------

Statement QSOSearchStatement(const QSOSearch& search) {
    Statement s = filtered("select *", search.filter);
    Values countries;
    for (const QString& key : search.countries)
        countries.emplace_back(key);
    anyOf(s, "dxcc", countries);
    if (search.qslState > 0 && search.qslState < int(std::size(kQSLStates)))
        s.sql += QLatin1String(kQSLStates[search.qslState]);

    const QString& t = search.text;
    if (!t.isEmpty()) {
        const auto like = [&s](const char* column, const QString& pattern) {
            s.sql += QLatin1String(" and ") + QLatin1String(column) + QLatin1String(" like ?");
            s.values.emplace_back(pattern);
        };
        const QString pc = QStringLiteral("%");
        switch (search.criterion) {
        case 0:
            s.sql += QLatin1String(" and callsign = ?");
            s.values.emplace_back(t);
            break;
        case 1: like("callsign", pc + t + pc); break;
        case 2: like("callsign", t + pc); break;
        case 3: like("callsign", pc + t); break;
        case 5: like("state", t); break;
        case 6:
        case 7: {
            Values zones;
            for (const QString& field : t.split(QLatin1Char(',')))
                zones.emplace_back(zoneNumber(field));
            anyOf(s, search.criterion == 6 ? "cq" : "itu", zones);
            break;
        }
        case 8: like("note", pc + t + pc); break;
        case 9: like("manager", t); break;
        case 10: like("locator", t + pc); break;
        default: break;
        }
    }
    s.sql += QLatin1String(" order by datetime desc");
    return s;
}

std::optional<Statement> ShowQSOsStatement(const Statement& dxccQuery, DXCCKind kind,
                                           const QStringList& countries) {
    Statement s = dxccQuery;
    const auto replaceFirst = [&s](const QString& what, const QString& with) {
        const qsizetype at = s.sql.indexOf(what, 0, Qt::CaseInsensitive);
        if (at >= 0) s.sql.replace(at, what.size(), with);
        return at >= 0;
    };
    replaceFirst(QStringLiteral("distinct dxcc"), QStringLiteral("*"));
    if (kind != DXCCKind::WorkedNotConfirmed) {
        replaceFirst(QStringLiteral("order by dxcc"), QStringLiteral("order by datetime desc"));
        return s;
    }
    // The confirmation condition, last before the ordering, gives way to the selected countries.
    if (countries.isEmpty()) return std::nullopt;
    replaceFirst(QStringLiteral(" order by dxcc"), QString());
    for (const char* start : {"(qsl", "lotwqsl", "(eqsl"}) {
        const qsizetype at = s.sql.indexOf(QLatin1String(start), 0, Qt::CaseInsensitive);
        if (at >= 0) {
            s.sql.truncate(at);
            break;
        }
    }
    QStringList tests;
    for (const QString& key : countries) {
        tests << QStringLiteral("dxcc = ?");
        s.values.emplace_back(key);
    }
    s.sql += QLatin1String("( ") + tests.join(QLatin1String(" or ")) + QLatin1String(") order by datetime desc");
    return s;
}

// --- Result rows ----------------------------------------------------------------------------------

ResultRow::ResultRow(const QStringList& cells) {
    for (int c = 0; c < kResultColumns; ++c)
        append(cells.value(c).toUtf8());
}

void ResultRow::share(quint32 base, const Ends& ends) {
    data_.clear();
    base_ = base;
    ends_ = ends;
    filled_ = kResultColumns;
}

void ResultRow::append(QByteArrayView text) {
    if (filled_ >= kResultColumns) return;
    data_.append(text);
    ends_[std::size_t(filled_++)] = quint32(data_.size());
}

void ResultRow::finish() {
    while (filled_ < kResultColumns)
        append({});
}

void ResultRow::setCell(int column, const QString& text) {
    if (column < 0 || column >= kResultColumns) return;
    if (base_ != 0 || data_.size() != qsizetype(ends_.back())) {
        // A row in a shared block takes its own copy of its texts, not of the block.
        data_ = QByteArray(data_.constData() + base_, qsizetype(ends_.back()));
        base_ = 0;
    }
    const QByteArray t = text.toUtf8();
    const QByteArrayView old = utf8(column);
    const qsizetype begin = old.data() - data_.constData();
    const qint64 delta = qint64(t.size()) - old.size();
    data_.replace(begin, old.size(), t);
    for (int c = column; c < kResultColumns; ++c)
        ends_[std::size_t(c)] = quint32(qint64(ends_[std::size_t(c)]) + delta);
}

namespace {

// Stringfunktionen::LogDate of `datetime` texts, for many rows: LogDate reads the first ten
// characters by their places, so the form it gives a probe of ten marked characters, taken once,
// writes the date of a plain ASCII text straight into bytes. Other texts go through LogDate.
class DisplayDate {
public:
    DisplayDate() {
        QString probe;
        for (char16_t k = 0; k < kProbe; ++k)
            probe += QChar(char16_t(kMark + k));
        for (QChar c : Stringfunktionen::LogDate(probe)) {
            const int place = int(c.unicode()) - kMark;
            if (place >= 0 && place < kProbe)
                form_.push_back(qint16(-1 - place));
            else if (c.unicode() < 0x80)
                form_.push_back(qint16(c.unicode()));
            else
                direct_ = false;
        }
    }
    // The date's UTF-8 into `out`, which the view then shows.
    QByteArrayView of(QByteArrayView dt, QByteArray& out) const {
        bool ascii = direct_ && dt.size() >= kProbe;
        for (qsizetype k = 0; ascii && k < kProbe; ++k)
            ascii = uchar(dt[k]) < 0x80;
        if (!ascii) {
            out = Stringfunktionen::LogDate(QString::fromUtf8(dt)).toUtf8();
            return out;
        }
        out.resize(qsizetype(form_.size()));
        for (std::size_t k = 0; k < form_.size(); ++k)
            out[qsizetype(k)] = form_[k] >= 0 ? char(form_[k]) : dt[-1 - form_[k]];
        return out;
    }

private:
    static constexpr int kProbe = 10;
    static constexpr int kMark = 0xE000; // private-use characters that no form writes
    std::vector<qint16> form_;           // a byte, or -1 - the place it is read from
    bool direct_ = true;
};

// The list's rows from a running select of whole log rows: the single NUL character as no text,
// cell 1 the display date made from `datetime`. The rows of one reader share blocks of bytes
// (growing from 4 KiB to 64 KiB, so a small result keeps little), written through the reader's own
// pointer while only the reader holds them; the rows are given their blocks when they are taken.
class RowReader {
public:
    // For selects of the columns of `q`.
    explicit RowReader(const RawStatement& q)
        : n_(std::min(q.columnCount(), kResultColumns)) {
        for (int k = 0; k < n_; ++k) {
            if (qstricmp(sqlite3_column_name(q.handle(), k), "datetime") == 0) dateTime_ = k;
            const char* type = sqlite3_column_decltype(q.handle(), k);
            if (type && qstricmp(type, "integer") == 0 && integers_ < int(std::size(integerColumn_)))
                integerColumn_[integers_++] = k;
        }
    }
    size_t count() const { return rows_.size(); }
    void reserve(size_t rows) { rows_.reserve(rows); }
    // The current row of `q`, as the next of the rows read. The cells' places are kept in plain
    // arrays and the row's size summed as they are read: nothing is cleared first or read back
    // wider than it was written.
    void read(const RawStatement& q) {
        sqlite3_stmt* const st = q.handle();
        const char* text[kResultColumns];
        quint32 length[kResultColumns];
        qsizetype size = 0;
        // The id and the entity number are stored as integers: their digits are written here,
        // as SQLite would write them, without its making a text of each on the way.
        int nextInteger = 0;
        for (int k = 0; k < n_; ++k) {
            if (nextInteger < integers_ && integerColumn_[nextInteger] == k) {
                char* const digitsEnd = number_[nextInteger] + sizeof number_[nextInteger];
                ++nextInteger;
                if (sqlite3_column_type(st, k) == SQLITE_INTEGER) {
                    const char* from = digitsOf(sqlite3_column_int64(st, k), digitsEnd);
                    text[k] = from;
                    length[k] = quint32(digitsEnd - from);
                    size += length[k];
                    continue;
                }
            }
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, k));
            quint32 n = p ? quint32(sqlite3_column_bytes(st, k)) : 0;
            if (n == 1 && p[0] == '\0') n = 0; // the single NUL character: no text
            text[k] = p;
            length[k] = n;
            size += n;
        }
        if (dateTime_ >= 0 && n_ > 1) {
            const auto t = q.utf8(dateTime_);
            const QByteArrayView date = date_.of(QByteArrayView(t.data(), qsizetype(t.size())), dateText_);
            size += date.size() - qsizetype(length[1]);
            text[1] = date.data();
            length[1] = quint32(date.size());
        }
        if (blockSize_ - used_ < size) startBlock(size);
        char* const out = write_ + used_;
        ResultRow::Ends ends;
        quint32 end = 0;
        for (int k = 0; k < n_; ++k) {
            if (length[k]) std::memcpy(out + end, text[k], length[k]);
            end += length[k];
            ends[std::size_t(k)] = end;
        }
        for (int k = n_; k < kResultColumns; ++k)
            ends[std::size_t(k)] = end;
        rows_.emplace_back().share(quint32(used_), ends);
        used_ += size;
    }
    // The rows read, in their order, each given its block.
    ResultRows take() {
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            const std::size_t last = b + 1 < blocks_.size() ? firstRow_[b + 1] : rows_.size();
            for (std::size_t k = firstRow_[b]; k < last; ++k)
                rows_[k].attach(blocks_[b]);
        }
        blocks_.clear();
        firstRow_.clear();
        return std::move(rows_);
    }

private:
    static constexpr qsizetype kFirstBlock = 4096, kLargestBlock = 65536;
    void startBlock(qsizetype size) {
        blockSize_ = std::max(nextBlock_, size);
        nextBlock_ = std::min(2 * nextBlock_, kLargestBlock);
        blocks_.emplace_back(blockSize_, Qt::Uninitialized);
        firstRow_.push_back(rows_.size());
        write_ = blocks_.back().data(); // not shared yet: no copy
        used_ = 0;
    }

    // Decimal digits of a number into the end of `end`'s buffer; where they start.
    static const char* digitsOf(sqlite3_int64 n, char* end) {
        quint64 u = n < 0 ? quint64(0) - quint64(n) : quint64(n);
        do {
            *--end = char('0' + u % 10);
            u /= 10;
        } while (u);
        if (n < 0) *--end = '-';
        return end;
    }

    int n_;
    int dateTime_ = -1;
    int integerColumn_[4] = {}; // the columns declared integer, ascending
    int integers_ = 0;
    char number_[4][24];
    DisplayDate date_;
    QByteArray dateText_;
    ResultRows rows_;                 // their blocks attached by take()
    std::vector<QByteArray> blocks_;
    std::vector<std::size_t> firstRow_; // of each block
    char* write_ = nullptr;
    qsizetype blockSize_ = 0, used_ = 0, nextBlock_ = kFirstBlock;
};

// A select that the list can read again by id: whole rows of `logbook`, as every search builds it.
bool readsWholeLogRows(const QString& sql) {
    return sql.trimmed().startsWith(QLatin1String("select * from logbook "), Qt::CaseInsensitive);
}

// Runs `read` on the log the ids belong to; a log that was not connected is disconnected again
// afterwards, one that was (a list painted inside another operation) is left as it was.
template <class Read> bool withLog(const QString& logFile, Read&& read) {
    LogDatabase* db = DBase();
    if (!db || db->file() != logFile) return false;
    const bool wasConnected = db->IsConnected();
    if (!wasConnected && !db->Connect()) return false;
    const bool ok = read(*db);
    if (!wasConnected) db->Close();
    return ok;
}

using IdAt = std::pair<qint64, quint32>; // a QSO id and its place in the caller's list

constexpr qint64 kIdChunk = 500;

// Runs "select <what> from logbook" for the ids of `sorted` (ascending), a chunk at a time: a
// range of ids where they lie close together, a list of them where they do not, so reading every
// id of a large log costs about one pass over it. `what` ends with the id; `take(row, place)` runs
// for every place whose id the log holds.
template <class Take>
bool forEachById(LogDatabase& db, const QString& what, const std::vector<IdAt>& sorted, Take&& take) {
    const QString select = QStringLiteral("select ") + what + QStringLiteral(" from logbook where ");
    const QByteArray rangeSql = (select + QStringLiteral("id >= ? and id <= ? order by id")).toUtf8();
    QString list = select + QStringLiteral("id in (?");
    for (qint64 k = 1; k < kIdChunk; ++k)
        list += QStringLiteral(",?");
    const QByteArray listSql = (list + QStringLiteral(") order by id")).toUtf8();
    RawStatement range(db, rangeSql.constData());
    RawStatement ids(db, listSql.constData());
    if (!range.ok() || !ids.ok()) return false;
    const int idColumn = range.columnCount() - 1;
    for (std::size_t first = 0; first < sorted.size();) {
        const std::size_t end = std::min(sorted.size(), first + std::size_t(kIdChunk));
        const qint64 low = sorted[first].first, high = sorted[end - 1].first;
        // Unsigned, so ids far apart (rowids may be negative) cannot overflow the difference.
        RawStatement& q = quint64(high) - quint64(low) < quint64(4 * kIdChunk) ? range : ids;
        if (&q == &range) {
            range.bind(1, low);
            range.bind(2, high);
        } else {
            for (qint64 k = 0; k < kIdChunk; ++k)
                ids.bind(int(k) + 1, sorted[std::min(first + std::size_t(k), end - 1)].first);
        }
        std::size_t at = first;
        int rc;
        while ((rc = q.step()) == SQLITE_ROW) {
            const qint64 id = q.integer(idColumn);
            while (at < end && sorted[at].first < id)
                ++at;
            for (; at < end && sorted[at].first == id; ++at)
                take(q, sorted[at].second);
        }
        q.reset();
        if (rc != SQLITE_DONE) return false;
        first = end;
    }
    return true;
}

std::vector<IdAt> sortedIds(const qint64* ids, size_t n) {
    std::vector<IdAt> sorted(n);
    for (size_t k = 0; k < n; ++k)
        sorted[k] = {ids[k], quint32(k)};
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// The column names of `logbook` in its order.
QStringList logColumnNames(LogDatabase& db) {
    RawStatement q(db, "select * from logbook limit 0");
    QStringList names;
    for (int k = 0; q.ok() && k < q.columnCount(); ++k)
        names << q.columnName(k);
    return names;
}

QString quotedName(QString name) {
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

size_t& WholeResultRows() {
    static size_t rows = 2000;
    return rows;
}

namespace {

// No budget: the ids are read to the end.
constexpr int kNoBudget = -1;

std::optional<SearchResult> runSearch(const Statement& statement, size_t wholeRows, int budgetMs = kNoBudget) {
    QElapsedTimer clock;
    clock.start();
    if (!OpenDB()) return std::nullopt;
    LogDatabase& db = *DBase();
    SearchResult out;
    out.logFile = db.file();
    bool ok = false;
    {
        const QByteArray sql = statement.sql.toUtf8();
        RawStatement q(db, sql.constData());
        if (q.ok()) {
            q.bind(statement.values);
            RowReader read(q);
            const bool byIdPossible = readsWholeLogRows(statement.sql);
            read.reserve(std::min<size_t>(wholeRows, 256));
            int rc;
            while ((rc = q.step()) == SQLITE_ROW) {
                if (byIdPossible && read.count() >= wholeRows) break;
                read.read(q);
            }
            ok = rc == SQLITE_DONE;
            if (rc != SQLITE_ROW) out.rows = read.take();
            if (rc == SQLITE_ROW) {
                // Too many to keep whole: the same select's ids, in the same order.
                q.reset();
                out.byId = true;
                const QByteArray idSql = (QStringLiteral("select id from (") + statement.sql + QLatin1Char(')')).toUtf8();
                RawStatement ids(db, idSql.constData());
                if (ids.ok()) {
                    ids.bind(statement.values);
                    while ((rc = ids.step()) == SQLITE_ROW) {
                        out.ids.push_back(ids.integer(0));
                        if (budgetMs != kNoBudget && out.ids.size() % kIdsPerLook == 0 &&
                            clock.elapsed() >= budgetMs) {
                            // The rest on a connection of its own, off the window's thread.
                            out.idsToFollow = true;
                            out.statement = statement;
                            rc = SQLITE_DONE;
                            break;
                        }
                    }
                    ok = rc == SQLITE_DONE;
                }
            }
        }
    }
    db.Close();
    if (!ok) return std::nullopt;
    // Each row goes to the top of the list.
    std::reverse(out.rows.begin(), out.rows.end());
    std::reverse(out.ids.begin(), out.ids.end());
    return out;
}

} // namespace

std::optional<ResultRows> SearchRows(const Statement& statement) {
    auto result = runSearch(statement, std::numeric_limits<size_t>::max());
    if (!result) return std::nullopt;
    return std::move(result->rows);
}

std::optional<SearchResult> RunSearch(const Statement& statement) {
    return runSearch(statement, WholeResultRows());
}

std::optional<SearchResult> StartSearch(const Statement& statement, int budgetMs) {
    return runSearch(statement, WholeResultRows(), std::max(0, budgetMs));
}

std::optional<std::vector<qint64>> ReadResultIds(const QString& logFile, const Statement& statement,
                                                 const std::atomic<bool>* cancel) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(logFile).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return std::nullopt;
    }
    // A save on the window's thread waits for this read, as this read waits for a save.
    sqlite3_busy_timeout(h, 2000);
    if (cancel) sqlite3_progress_handler(h, 1000, InterruptWhenStopped, const_cast<std::atomic<bool>*>(cancel));
    std::optional<std::vector<qint64>> out;
    const QByteArray sql = (QStringLiteral("select id from (") + statement.sql + QLatin1Char(')')).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK && st) {
        bool bound = true;
        for (std::size_t k = 0; k < statement.values.size(); ++k) {
            const int i = int(k) + 1;
            int rc = SQLITE_OK;
            BindValue(statement.values[k],
                      Overloaded{[&](std::nullptr_t) { rc = sqlite3_bind_null(st, i); },
                                 [&](qint64 n) { rc = sqlite3_bind_int64(st, i, n); },
                                 [&](double d) { rc = sqlite3_bind_double(st, i, d); },
                                 [&](const QByteArray& b) {
                                     rc = sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                                 },
                                 [&](const QString& t) {
                                     const QByteArray u = t.toUtf8();
                                     rc = sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                                 }});
            bound = bound && rc == SQLITE_OK;
        }
        std::vector<qint64> ids;
        int rc = SQLITE_ERROR;
        if (bound)
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                ids.push_back(sqlite3_column_int64(st, 0));
        if (rc == SQLITE_DONE) {
            // Each row goes to the top of the list.
            std::reverse(ids.begin(), ids.end());
            out = std::move(ids);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

namespace {

// The rows of `ids` read on `db` into `rows` (a row for each id the log holds), `found` set for them.
bool readRowsById(LogDatabase& db, const qint64* ids, size_t n, ResultRows& rows, std::vector<bool>& found) {
    std::optional<RowReader> read;
    std::vector<quint32> places; // of the rows read, in their order
    const bool ok =
        forEachById(db, QStringLiteral("*, id"), sortedIds(ids, n), [&](const RawStatement& q, quint32 at) {
            if (!read) {
                read.emplace(q);
                read->reserve(n);
            }
            read->read(q);
            places.push_back(at);
            found[at] = true;
        });
    if (read) {
        ResultRows got = read->take();
        for (std::size_t k = 0; k < got.size(); ++k)
            rows[places[k]] = std::move(got[k]);
    }
    return ok;
}

// The rows of the ids the log no longer holds: their id only.
void fillGone(const qint64* ids, size_t n, ResultRows& rows, const std::vector<bool>& found) {
    for (size_t k = 0; k < n; ++k) {
        if (found[k]) continue;
        rows[k].append(QByteArray::number(ids[k]));
        rows[k].finish();
    }
}

} // namespace

std::optional<ResultRows> ResultRowsOf(const QString& logFile, const qint64* ids, size_t n,
                                       std::vector<bool>* foundOut) {
    ResultRows rows(n);
    std::vector<bool> found(n, false);
    const LogDatabase* open = DBase();
    if (open && open->file() == logFile) {
        const bool ok =
            withLog(logFile, [&](LogDatabase& db) { return readRowsById(db, ids, n, rows, found); });
        if (!ok) return std::nullopt;
    }
    fillGone(ids, n, rows, found);
    if (foundOut) *foundOut = std::move(found);
    return rows;
}

std::optional<ResultRows> ResultRowsIn(LogDatabase& db, const qint64* ids, size_t n,
                                       std::vector<bool>* foundOut) {
    ResultRows rows(n);
    std::vector<bool> found(n, false);
    if (!readRowsById(db, ids, n, rows, found)) return std::nullopt;
    fillGone(ids, n, rows, found);
    if (foundOut) *foundOut = std::move(found);
    return rows;
}

std::optional<ColumnTexts> ResultColumnOf(const QString& logFile, const std::vector<qint64>& ids, int column) {
    if (column == 0) {
        // The id, as a row shows it whether or not its QSO is still there.
        const LogDatabase* open = DBase();
        if (!open || open->file() != logFile) return std::nullopt;
        ColumnTexts out;
        out.ends.reserve(ids.size());
        for (const qint64 id : ids) {
            out.data += QByteArray::number(id);
            out.ends.push_back(quint32(out.data.size()));
        }
        return out;
    }
    std::vector<std::pair<quint32, quint32>> spans(ids.size(), {0, 0}); // in `scanned`
    QByteArray scanned;
    const bool ok = withLog(logFile, [&](LogDatabase& db) {
        const QStringList names = logColumnNames(db);
        if (column < 0 || column >= std::min(int(names.size()), kResultColumns)) return false;
        // Cell 1 shows the date of `datetime`, as the rows do.
        qsizetype dateTime = -1;
        for (qsizetype k = 0; k < names.size(); ++k)
            if (names[k].compare(QLatin1String("datetime"), Qt::CaseInsensitive) == 0) dateTime = k;
        const bool date = column == 1 && dateTime >= 0;
        const QString what = quotedName(names[date ? dateTime : column]) + QStringLiteral(", id");
        const DisplayDate display;
        QByteArray dateText;
        return forEachById(db, what, sortedIds(ids.data(), ids.size()), [&](const RawStatement& q, quint32 at) {
            const quint32 begin = quint32(scanned.size());
            if (date) {
                const auto t = q.utf8(0);
                scanned += display.of(QByteArrayView(t.data(), qsizetype(t.size())), dateText);
            } else {
                const auto t = q.utf8(0);
                const QByteArrayView v(t.data(), qsizetype(t.size()));
                if (!isNulCell(v)) scanned += v;
            }
            spans[at] = {begin, quint32(scanned.size()) - begin};
        });
    });
    if (!ok) return std::nullopt;
    ColumnTexts out;
    out.data.reserve(scanned.size());
    out.ends.reserve(ids.size());
    for (const auto& [begin, size] : spans) {
        out.data.append(scanned.constData() + begin, size);
        out.ends.push_back(quint32(out.data.size()));
    }
    return out;
}

std::optional<size_t> HeldResultIds(const QString& logFile, const std::vector<qint64>& ids) {
    size_t held = 0;
    const bool ok = withLog(logFile, [&](LogDatabase& db) {
        return forEachById(db, QStringLiteral("id"), sortedIds(ids.data(), ids.size()),
                           [&](const RawStatement&, quint32) { ++held; });
    });
    if (!ok) return std::nullopt;
    return held;
}

QString CustomSearchFile(QString* error) {
    LogDatabase* log = DBase();
    if (!log) {
        if (error) *error = Localisations::Msg_Youhavennotselectedadatabaseyet();
        return {};
    }
    return log->file();
}

CustomSearchResult CustomSearch(const QString& condition) {
    CustomSearchResult out;
    const QString file = CustomSearchFile(&out.error);
    if (file.isEmpty()) return out;
    return CustomSearchIn(file, condition);
}

namespace {

// The operator's condition reads: no attaching of other files and no pragmas, whatever it holds.
int onlyReading(void*, int action, const char*, const char*, const char*, const char*) {
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA: return SQLITE_DENY;
    default: return SQLITE_OK;
    }
}

} // namespace

CustomSearchResult CustomSearchIn(const QString& logFile, const QString& condition,
                                  const std::atomic<bool>* cancel, size_t maxRows) {
    CustomSearchResult out;
    // A connection of its own that cannot write, whatever the condition holds.
    sqlite3* h = nullptr;
    const QByteArray file = QFile::encodeName(logFile);
    if (sqlite3_open_v2(file.constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        out.error = h ? QString::fromUtf8(sqlite3_errmsg(h)) : Localisations::Msg_Thelogfileisnotconnected();
        sqlite3_close(h);
        return out;
    }
    sqlite3_busy_timeout(h, 2000);
    sqlite3_exec(h, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_set_authorizer(h, onlyReading, nullptr);
    if (cancel) sqlite3_progress_handler(h, 1000, InterruptWhenStopped, const_cast<std::atomic<bool>*>(cancel));
    const QByteArray sql = (QStringLiteral("select * from logbook where ") + condition).toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, &tail) != SQLITE_OK) {
        out.error = QString::fromUtf8(sqlite3_errmsg(h));
    } else if (!st || !sqlite3_stmt_readonly(st)) {
        out.error = QStringLiteral("Only a condition of a select can be run here.");
    } else if (!QByteArray(tail).replace(';', ' ').trimmed().isEmpty()) {
        out.error = QStringLiteral("Only one statement can be run here.");
    } else {
        ResultRows rows;
        const int n = std::min(sqlite3_column_count(st), kResultColumns);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (rows.size() >= maxRows) {
                out.capped = true;
                break;
            }
            ResultRow row;
            for (int k = 0; k < n; ++k)
                row.append(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(st, k)),
                                          sqlite3_column_bytes(st, k)));
            row.finish();
            rows.push_back(std::move(row));
        }
        if (out.capped) {
            out.error = QStringLiteral("The search stopped at %L1 QSOs; a narrower condition shows the rest.")
                            .arg(qulonglong(maxRows));
            out.rows = std::move(rows);
        } else if (rc == SQLITE_DONE) {
            out.rows = std::move(rows);
        } else if (rc == SQLITE_INTERRUPT && cancel && cancel->load()) {
            out.cancelled = true;
            out.error = QStringLiteral("The search was cancelled.");
        } else {
            out.error = QString::fromUtf8(sqlite3_errmsg(h));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

QStringList SearchColumnNames() {
    auto set = Query(QStringLiteral("select * from logbook where id=0"));
    if (LogDatabase* db = DBase()) db->Close();
    QStringList names;
    if (set)
        for (int c = 0; c < set->columnCount(); ++c)
            names << set->columnName(c);
    return names;
}

// --- Send again -----------------------------------------------------------------------------------

QString SendAgainColumn(SendAgainKind kind) {
    switch (kind) {
    case SendAgainKind::Paper: return QStringLiteral("qsl");
    case SendAgainKind::eQSL: return QStringLiteral("eqsl");
    case SendAgainKind::LotW: return QStringLiteral("lotwqsl");
    }
    return {};
}

int SendAgainListColumn(SendAgainKind kind) {
    switch (kind) {
    case SendAgainKind::Paper: return 9;
    case SendAgainKind::eQSL: return 11;
    case SendAgainKind::LotW: return 10;
    }
    return -1;
}

QString SendAgainLetter(SendAgainKind kind, const QString& old) {
    const QString o = old.toUpper();
    const auto in = [&o](const char* letters) {
        return o.size() == 1 && QByteArrayView(letters).contains(char(o[0].unicode()));
    };
    switch (kind) {
    case SendAgainKind::Paper:
        if (o == QLatin1String("X")) return QStringLiteral("R");
        if (in("-BNSI")) return QStringLiteral("W");
        break;
    case SendAgainKind::eQSL:
        if (o == QLatin1String("X")) return QStringLiteral("R");
        if (in("-S")) return QStringLiteral("W");
        break;
    case SendAgainKind::LotW:
        if (o == QLatin1String("S")) return QStringLiteral("W");
        break;
    }
    return {};
}

std::optional<QSet<qint64>> SendAgain(SendAgainKind kind, const std::vector<SendAgainChange>& changes) {
    QSet<qint64> written;
    if (changes.empty()) return written;
    if (!OpenDB()) return std::nullopt;
    LogDatabase& db = *DBase();
    // The column is one of the three fixed names, never a caller's text.
    const QByteArray update =
        (QStringLiteral("update logbook set ") + SendAgainColumn(kind) + QStringLiteral(" = ? where id = ?"))
            .toUtf8();
    const bool done = detail::WriteInTransaction(db, [&] {
        // The cached status counts paper (X, R) and LoTW (X) confirmations: only a change across
        // that line has a country's status recomputed.
        const QByteArray read = (QStringLiteral("select dxcc, ") + SendAgainColumn(kind) +
                                 QStringLiteral(" from logbook where id = ?"))
                                    .toUtf8();
        const auto confirmed = [kind](const QString& letter) {
            const QString l = letter.toUpper();
            switch (kind) {
            case SendAgainKind::Paper: return l == QLatin1String("X") || l == QLatin1String("R");
            case SendAgainKind::LotW: return l == QLatin1String("X");
            case SendAgainKind::eQSL: return false;
            }
            return false;
        };
        RawStatement key(db, read.constData());
        RawStatement set(db, update.constData());
        if (!key.ok() || !set.ok()) {
            db.SetError(key.ok() ? set.message() : key.message());
            return false;
        }
        QStringList keys;
        for (const SendAgainChange& c : changes) {
            key.bind(1, c.id);
            const int rc = key.step();
            if (rc == SQLITE_ROW && confirmed(key.text(1)) != confirmed(c.letter)) keys << key.text(0);
            key.reset();
            if (rc != SQLITE_ROW) {
                if (rc != SQLITE_DONE) {
                    db.SetError(key.message());
                    return false;
                }
                continue; // deleted meanwhile: nothing to write
            }
            set.bind(1, c.letter);
            set.bind(2, c.id);
            if (!set.run()) {
                db.SetError(set.message());
                return false;
            }
            set.reset();
            written.insert(c.id);
        }
        keys.removeDuplicates();
        return detail::RefreshStatuses(db, keys);
    });
    db.Close();
    if (!done) return std::nullopt;
    return written;
}

} // namespace DBModul
