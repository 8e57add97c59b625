// The award windows' grouped mark statements, their searches and the reference tables they list.
#include "logbook/db/DBModul_Awards.h"

#include "common/platform/Logging.h"
#include "common/platform/Paths.h"
#include "common/records/DXCC.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_ImportQueries.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>

namespace DBModul::Awards {

namespace {

// The band condition of bands first..last, names as the log's `band` holds them.
QString bandsIn(int first, int last) {
    // The names come from DXCC::XtoMband and not from outside input, so they stand in the
    // statement as literals and need no placeholder.
    QStringList names;
    for (int b = first; b <= last; ++b)
        names << QLatin1Char('\'') + DXCC::XtoMband(b) + QLatin1Char('\'');
    return QStringLiteral("band in (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Bit of a band name of bands first..last, 0 for any other band.
BandMask bandBit(const QString& name, int first, int last) {
    // The range is tested first, so XtoMband is not asked for an index outside first..last.
    const int b = DXCC::mBandtox(name);
    // mBandtox ignores letter case; the statements compare the names exactly.
    return b >= first && b <= last && DXCC::XtoMband(b) == name ? bit(b) : 0;
}

// The connection of a fill's own thread while OnOwnConnection runs there, and where its first
// failure goes.
thread_local LogDatabase* tOwn = nullptr;
// Both pointers are set only while OnOwnConnection runs its read(), and then point at things that
// function holds. Being thread_local, they leave fills on other threads and the window's own
// selects untouched.
thread_local QString* tError = nullptr;

// A statement failed: on a fill's own connection its message is handed back (the first one);
// on the window's, a failure that is not the missing log's (already shown by Query) is shown once
// here, with the database's message.
void failed() {
    if (tOwn) {
        // The fixed text stands in when the database gives no message, because an empty error is
        // how the caller of OnOwnConnection sees that no statement failed.
        if (tError && tError->isEmpty())
            *tError = tOwn->ErrorMessage().isEmpty() ? QStringLiteral("the log could not be read") : tOwn->ErrorMessage();
    } else if (LogDatabase* db = DBase(); db && db->IsConnected() && db->Error()) {
        Error(*db);
    }
}

// One select on the log, on the fill's own connection when there is one.
std::optional<RecordSet> select(const QString& sql, const Values& values = {}) {
    qCDebug(lcDb()).noquote() << "award marks:" << sql;
    // Query connects the window's log itself and leaves it open; a fill's own connection has
    // already been opened by OnOwnConnection.
    std::optional<RecordSet> rs = tOwn ? tOwn->SQLSelect(sql, values) : Query(sql, values);
    if (!rs) failed();
    return rs;
}

// Steps through "select <columns> from logbook where <condition>" row by row in the table's own
// order, without grouping (a grouping would sort every QSO before giving its first row), handing
// each row to `take` (its column 0 is the row id, the columns follow from 1), and `progress` how
// far through the log's row ids the reading is, at every kProgressSteps-th part. A failure goes
// where select's goes. False when the statement failed.
bool forEachRow(const QString& columns, const QString& condition, const std::function<void(const RowView&)>& take,
                const ReadProgress& progress) {
    // An aggregate without grouping gives one row even for an empty log, with both columns NULL,
    // so row 0 can be read without asking for the row count.
    const auto bounds = select(QStringLiteral("select min(rowid), max(rowid) from logbook"));
    if (!bounds) return false;
    // The span counts row ids, not QSOs: ids 101 to 300 give first = 101 and span = 200, however
    // many of them were deleted. Gaps only make the progress jump.
    const qint64 first = bounds->integer(0, 0), span = bounds->integer(0, 1) - first + 1;
    LogDatabase* db = tOwn ? tOwn : DBase();
    if (!db || (!tOwn && !OpenDB())) return false;
    // Rowid order needs no sort and makes the ids rise from row to row, which the progress below
    // relies on. Both strings go into one arg call, so they are put in together and neither is
    // searched for place markers.
    const QString sql =
        QStringLiteral("select rowid, %1 from logbook where %2 order by rowid").arg(columns, condition);
    qCDebug(lcDb()).noquote() << "award marks:" << sql;
    int told = 0;
    // No stop flag is handed on here: on a fill's own connection the handler that OnOwnConnection
    // installs interrupts the statement, which then counts as failed.
    const bool read = ForEachRowOf(*db, sql, [&](const RowView& row) {
        take(row);
        // With NULL bounds the log was empty when they were read, so a row that turns up now has
        // no range to be measured against.
        if (!progress || bounds->isNull(0, 0)) return;
        qint64 id = 0;
        // This runs for every row, so the number is parsed straight from the stored bytes without
        // building a QString. Without readable text id stays 0.
        if (const auto text = row.utf8(0)) std::from_chars(text->data(), text->data() + text->size(), id);
        // With ids 101 to 300, row 200 gives (200 - 101 + 1) / 200, half of the steps. The clamp
        // holds rows added after the bounds were read, whose ids lie above the range, at the last
        // step.
        const int part = int(std::clamp<qint64>((id - first + 1) * kProgressSteps / span, 0, kProgressSteps));
        // `told` rises with each report, so a step is reported at most once however many rows fall
        // into it.
        if (part > told) progress(told = part, kProgressSteps);
    });
    if (!read) {
        failed();
        return false;
    }
    // The last matching row may lie well before the log's last id, or no row may match at all; the
    // end is reported here so that the progress still arrives at full.
    if (progress && told < kProgressSteps) progress(kProgressSteps, kProgressSteps);
    return true;
}

// A reference file of the data folder, read only; nothing when it does not exist.
std::unique_ptr<SQLite::Database> openReference(const QString& name) {
    const QString path = Paths::dataFile(name);
    // A missing file ends quietly here; a file that is there but cannot be opened is logged below.
    if (!QFileInfo(path).isFile()) return nullptr;
    try {
        return std::make_unique<SQLite::Database>(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY);
    } catch (const SQLite::Exception& e) {
        qCWarning(lcDb()).noquote() << name << "cannot be opened:" << e.what();
        return nullptr;
    }
}

// Looking up a column by name throws when the result has no such column. That is caught and read
// as empty text, so a "select *" on a table lacking the column still yields its rows.
QString text(SQLite::Statement& q, const char* column) {
    try {
        const SQLite::Column c = q.getColumn(column);
        return c.isNull() ? QString() : QString::fromUtf8(c.getText());
    } catch (const SQLite::Exception&) {
        return {};
    }
}

// A NULL reads as 0 and a missing column throws; both come out as false.
bool flag(SQLite::Statement& q, const char* column) {
    try {
        return q.getColumn(column).getInt() == 1;
    } catch (const SQLite::Exception&) {
        return false;
    }
}

// Indexed by the `area` of Islands: 0, 1 and 9 list all islands, 2 to 8 choose by the first two
// letters of the reference, 10 to 12 by a flag column. The position is the meaning, so an entry
// put in the middle shifts those after it.
const char* const kAreaConditions[] = {
    "",
    "",
    " where reference  like 'AF%'",
    " where reference  like 'AN%'",
    " where reference  like 'AS%'",
    " where reference  like 'EU%'",
    " where reference  like 'NA%'",
    " where reference  like 'OC%'",
    " where reference  like 'SA%'",
    "",
    " where arctic=1",
    " where british=1",
    " where westindies=1",
};

// The IOTA window's search clauses by confirmation item.
const char* const kIotaSearchClauses[] = {
    "",
    "",
    " and (qsl='R' or qsl='X')",
    " and lotwqsl='X'",
    " and (eqsl='R' or eqsl='X')",
    " and (qsl='R' or qsl='X' or lotwqsl='X' or eqsl='R' or eqsl='X')",
};

// What each regional award reads and counts.
struct RegionTable {
    const char* table;
    const char* groupColumn; // "" for the department and province tables
    // Alternatives joined by "or" carry their own parentheses, because callers append further
    // conditions with "and", which binds tighter.
    const char* entities;    // the state form's entity condition
    // True: a code's mask has one bit per band 1 to 10. False: the band is not read, and bit 0
    // alone says that the code has a matching QSO.
    bool byBand;
};
// The enumerator's value is the index, so the rows must stay in the order of Region and a new
// region needs a row of its own.
const RegionTable& table(Region r) {
    static const RegionTable tables[] = {
        {"f_departments", "", "(dxccadif=227 or dxccadif=214)", true},
        {"i_provinces", "", "(dxccadif=248 or dxccadif=225)", true},
        {"ua_departments", "area", "(dxccadif=54 or dxccadif=126 or dxccadif=15)", false},
        {"sppa", "voivodeship", "dxccadif=269", false},
    };
    return tables[int(r)];
}

// The French overseas departments, counted by their own entity.
struct EntityRow {
    const char* code;
    int entity;
};
// Code "971" is counted from QSOs whose dxccadif is 79, whatever their state field holds. The same
// four numbers stand in the condition RegionMarksOf builds; a change here has to be made there
// too.
constexpr EntityRow kOverseas[] = {{"971", 79}, {"972", 84}, {"973", 63}, {"974", 453}};

const char* zoneColumn(Zone z) {
    return z == Zone::CQ ? "cq" : "itu";
}

// The satellite rule of the grid squares' band columns and of their "Sat" column.
constexpr char kNoSatellite[] = "(satname is null or length(satname)<4)";
// For a NULL satname the comparison gives NULL, which GridMarksOf does not take for "1". A name of
// five characters meets this rule and not the one above.
constexpr char kSatellite[] = "length(satname)>2";

// Folds just A to Z, as SQLite's built-in lower() does, because the keys of GridMarks come from
// that function. QString::toLower would also change other letters, and such keys would no longer
// be found.
QString asciiLower(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return out;
}

} // namespace

// Runs `read` with this thread's selects turned to a connection of its own, so the mark functions
// called inside it need no extra parameter. True means that the log was opened and `read` ran;
// whether a statement failed in it shows in `error`, which is then not empty.
bool OnOwnConnection(const QString& logFile, const std::atomic<bool>& stop, const std::function<void()>& read,
                     QString* error) {
    QString why;
    std::unique_ptr<LogDatabase> db = OpenToRead(logFile, &stop, &why);
    if (!db) {
        if (error) *error = why.isEmpty() ? QStringLiteral("the log cannot be opened") : why;
        return false;
    }
    // SQLite calls the handler about every 1000 steps of its virtual machine, and a result other
    // than 0 interrupts the running statement. A stop therefore also ends a select that has not
    // given a row yet. The handler keeps the address of `stop`, which must outlive the connection;
    // the cast is needed for the void pointer alone, since the flag is only read.
    if (SQLite::Database* h = db->handle())
        sqlite3_progress_handler(
            h->getHandle(), 1000, [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic<bool>*>(&stop));
    // Receives the first message through tError. Within this function the name hides failed(),
    // which select and forEachRow go on calling.
    QString failed;
    tOwn = db.get();
    tError = &failed;
    read();
    // Cleared before the connection closes, so that a later select on this thread goes through
    // Query and not to a closed log.
    tOwn = nullptr;
    tError = nullptr;
    db->Close();
    // A statement interrupted by `stop` fails like others, so a cancelled fill can also leave a
    // message here.
    if (error) *error = failed;
    return true;
}

bool has(BandMask mask, int band) {
    return (mask & bit(band)) != 0;
}

// Each clause opens with " and", so it must follow a condition already in the statement. With
// Modes::Single the mode must match exactly; otherwise modes fall into three groups. A QSO in FT8
// is thus left out for mode 3 under Single, which wants RTTY, but counted for mode 3 otherwise.
// Other numbers set no condition.
QString ModeClause(const Filter& f) {
    if (f.modes == Modes::Single) {
        switch (f.mode) {
        case 1: return QStringLiteral(" and mode='CW'");
        case 2: return QStringLiteral(" and mode='SSB'");
        case 3: return QStringLiteral(" and mode='RTTY'");
        default: return {};
        }
    }
    switch (f.mode) {
    case 1: return QStringLiteral(" and mode='CW'");
    case 2: return QStringLiteral(" and (mode='SSB' or mode='FM' or mode='AM')");
    // A QSO whose mode is NULL is not counted here: comparing NULL with <> gives NULL, which is
    // not true.
    case 3: return QStringLiteral(" and mode<>'CW' and mode<>'SSB' and mode<>'AM' and mode<>'FM'");
    default: return {};
    }
}

// Built like ModeClause, to be appended after an existing condition. Paper and eQSL count with 'X'
// or 'R', LoTW with 'X' alone.
QString QSLClause(const Filter& f) {
    switch (f.qsl) {
    case 1: return QStringLiteral(" and (qsl='X' or qsl='R')");
    case 2: return QStringLiteral(" and lotwqsl='X'");
    case 3: return QStringLiteral(" and (eqsl='X' or eqsl='R')");
    default: return {};
    }
}

// ---- Reference files -----------------------------------------------------------------------------

std::optional<QHash<int, QStringList>> ZoneEntities(Zone zone) {
    // Nothing is returned when the file is missing or reading fails, so the caller can tell that
    // from a file without zones.
    auto db = openReference(QStringLiteral("DXCC.rsd"));
    if (!db) return std::nullopt;
    QHash<int, QStringList> keys;
    try {
        SQLite::Statement q(*db, zone == Zone::CQ ? "select zone, dxcc from dxcc order by dxcc"
                                                  : "select itu, dxcc from dxcc order by dxcc");
        while (q.executeStep()) {
            // Without this test a NULL zone would read as 0 and its entities would gather under a
            // zone 0.
            if (q.getColumn(0).isNull()) continue;
            // Appending in row order keeps each zone's list sorted by key, as the statement
            // delivers it.
            keys[q.getColumn(0).getInt()] << QString::fromUtf8(q.getColumn(1).getText());
        }
    } catch (const SQLite::Exception& e) {
        qCWarning(lcDb()).noquote() << "DXCC.rsd zones:" << e.what();
        return std::nullopt;
    }
    return keys;
}

std::vector<Island> Islands(int area) {
    std::vector<Island> out;
    auto db = openReference(QStringLiteral("IOTA.rsd"));
    if (!db) return out;
    // A number outside the table lists all islands.
    const char* condition = area >= 0 && area < int(std::size(kAreaConditions)) ? kAreaConditions[area] : "";
    try {
        SQLite::Statement q(*db, std::string("select * from islands") + condition);
        while (q.executeStep()) {
            Island i{text(q, "reference"), text(q, "name"), {}};
            // The letters add up in a fixed order: an island flagged both arctic and british gets
            // "AB", one without flags an empty text.
            if (flag(q, "arctic")) i.region += QLatin1Char('A');
            if (flag(q, "british")) i.region += QLatin1Char('B');
            if (flag(q, "westindies")) i.region += QLatin1Char('W');
            out.push_back(std::move(i));
        }
    } catch (const SQLite::Exception& e) {
        // Islands read before the failure are still returned, so an empty or short list may also
        // mean a failure.
        qCWarning(lcDb()).noquote() << "IOTA.rsd islands:" << e.what();
    }
    return out;
}

std::optional<QHash<QString, DokName>> Doks() {
    auto db = openReference(QStringLiteral("IOTA.rsd"));
    if (!db) return std::nullopt;
    QHash<QString, DokName> doks;
    try {
        SQLite::Statement q(*db, "select dok, distrikt, name from doks");
        while (q.executeStep()) {
            const QString dok = text(q, "dok");
            // The first row of a DOK wins; a plain insert would let a later duplicate replace it.
            if (!doks.contains(dok)) doks.insert(dok, {text(q, "distrikt"), text(q, "name")});
        }
    } catch (const SQLite::Exception& e) {
        qCWarning(lcDb()).noquote() << "IOTA.rsd DOKs:" << e.what();
        return std::nullopt;
    }
    return doks;
}

std::vector<RegionRow> RegionRows(Region region) {
    std::vector<RegionRow> out;
    auto db = openReference(QStringLiteral("IOTA.rsd"));
    if (!db) return out;
    const RegionTable& t = table(region);
    try {
        // A table name cannot be bound as a value; it comes from the fixed list in table().
        SQLite::Statement q(*db, std::string("select * from ") + t.table);
        while (q.executeStep())
            out.push_back({*t.groupColumn ? text(q, t.groupColumn) : QString(), text(q, "short"), text(q, "long")});
    } catch (const SQLite::Exception& e) {
        qCWarning(lcDb()).noquote() << "IOTA.rsd" << t.table << e.what();
    }
    return out;
}

// ---- Marks ---------------------------------------------------------------------------------------

std::optional<QHash<QString, BandMask>> ZoneMarks(Zone zone, const Filter& f) {
    // The grouping leaves one row per zone and band, and the loop joins the rows of a zone into
    // one mask: zone 14 worked on two bands comes as two rows and ends as one entry with two bits.
    const QString column = QLatin1String(zoneColumn(zone));
    const auto rs = select(QStringLiteral("select %1, band from logbook where %2%3%4 group by %1, band")
                               .arg(column, bandsIn(1, 10), ModeClause(f), QSLClause(f)));
    if (!rs) return std::nullopt;
    QHash<QString, BandMask> marks;
    for (int r = 0; r < rs->rowCount(); ++r)
        marks[rs->text(r, 0)] |= bandBit(rs->text(r, 1), 1, 10);
    return marks;
}

std::optional<QHash<QString, IotaStatus>> IotaMarks() {
    // A comparison is 0 or 1 in SQLite, so max gives 1 as soon as one QSO of the reference is
    // confirmed that way. The three ways are independent and may come from different QSOs.
    const auto rs = select(QStringLiteral(
        "select iota, max(qsl='R' or qsl='X'), max(lotwqsl='X'), max(eqsl='R' or eqsl='X') from logbook "
        "where iota is not null group by iota"));
    if (!rs) return std::nullopt;
    QHash<QString, IotaStatus> marks;
    // The first value is true for each row, since a reference appears here only when the log holds
    // it.
    for (int r = 0; r < rs->rowCount(); ++r)
        marks.insert(rs->text(r, 0),
                     {true, rs->integer(r, 1) == 1, rs->integer(r, 2) == 1, rs->integer(r, 3) == 1});
    return marks;
}

std::optional<std::vector<KeyMarks>> KeyRows(LogKey key, const Filter& f) {
    const QString column = key == LogKey::Prefix ? QStringLiteral("prefix") : QStringLiteral("county");
    // The rows' condition: the worked rows need a key, the confirmed ones their confirmation.
    static const char* const kOpening[] = {"", " where (qsl='X' or qsl='R')", " where lotwqsl='X'",
                                           " where (eqsl='X' or eqsl='R')"};
    // The chosen opening already holds the confirmation, so QSLClause is not appended. Such an
    // opening lets empty keys through; the loop drops them. Bands are not restricted either: a key
    // worked only outside bands 1 to 10 still gets a row, with an empty mask.
    const QString opening = f.qsl >= 1 && f.qsl <= 3 ? QLatin1String(kOpening[f.qsl])
                                                     : QStringLiteral(" where %1<>''").arg(column);
    const auto rs = select(QStringLiteral("select %1, band from logbook%2%3 group by %1, band order by %1")
                               .arg(column, opening, ModeClause(f)));
    if (!rs) return std::nullopt;
    std::vector<KeyMarks> rows;
    for (int r = 0; r < rs->rowCount(); ++r) {
        const QString k = rs->text(r, 0);
        // A county consisting of a single NUL character counts as empty too.
        if (k.isEmpty() || (key == LogKey::County && k == QString(QChar(0)))) continue;
        // The statement sorts by key, so the bands of one key arrive together and a look at the
        // last entry is enough. Rows for A on two bands and then B on one give two entries;
        // without the sort a key could appear twice.
        if (rows.empty() || rows.back().key != k) rows.push_back({k, 0});
        rows.back().bands |= bandBit(rs->text(r, 1), 1, 10);
    }
    return rows;
}

std::optional<QHash<QString, BandMask>> StateMarks(const Filter& f) {
    // The third column is 1 when at least one QSO of the state and band is with entity 291; the
    // Maryland rule below needs it because the grouping merges the three entities.
    const auto rs = select(
        QStringLiteral("select upper(state), band, max(dxccadif=291) from logbook where %1 and (dxccadif=291 or "
                       "dxccadif=6 or dxccadif=110)%2%3 group by upper(state), band")
            .arg(bandsIn(1, 10), ModeClause(f), QSLClause(f)));
    if (!rs) return std::nullopt;
    QHash<QString, BandMask> marks;
    for (int r = 0; r < rs->rowCount(); ++r) {
        const QString code = rs->text(r, 0);
        const BandMask b = bandBit(rs->text(r, 1), 1, 10);
        // Maryland counts the District of Columbia, and only QSOs with the USA itself.
        if (code == QLatin1String("MD") || code == QLatin1String("DC")) {
            // A "DC" row from entity 291 sets the band bit of "MD", and no "DC" key is ever made.
            // StateSearch follows the same rule, so the list and its search agree.
            if (rs->integer(r, 2) == 1) marks[QStringLiteral("MD")] |= b;
        } else {
            marks[code] |= b;
        }
    }
    return marks;
}

std::optional<QStringList> DokRows() {
    const auto rs = select(
        QStringLiteral("select distinct upper(state) from logbook where dxcc='DL' order by upper(state)"));
    if (!rs) return std::nullopt;
    QStringList doks;
    // Texts shorter than two characters are dropped, among them the empty text a NULL state gives.
    for (int r = 0; r < rs->rowCount(); ++r)
        if (const QString d = rs->text(r, 0); d.size() > 1) doks << d;
    return doks;
}

std::optional<QHash<QString, BandMask>> DokMarks(const Filter& f, const ReadProgress& progress) {
    QHash<QString, BandMask> marks;
    // Column 0 is the row id that forEachRow puts in front, so the state is column 1 and the band
    // column 2.
    const bool read = forEachRow(
        QStringLiteral("upper(state), band"),
        QStringLiteral("dxccadif=230 and %1%2%3").arg(bandsIn(1, 12), ModeClause(f), QSLClause(f)),
        [&marks](const RowView& row) { marks[row.text(1)] |= bandBit(row.text(2), 1, 12); }, progress);
    // After a failure the marks gathered so far are thrown away, so that a half-read log does not
    // pass for a full result.
    if (!read) return std::nullopt;
    return marks;
}

std::optional<RegionMarks> RegionMarksOf(Region region, const Filter& f, const ReadProgress& progress) {
    const RegionTable& t = table(region);
    const QString filters = ModeClause(f) + QSLClause(f);
    RegionMarks marks;
    bool read = false;
    if (t.byBand) {
        // The overseas departments count by their entities, read in the same pass.
        const bool overseas = region == Region::FrenchDepartments;
        // The outer parentheses are needed: "and" binds tighter than "or", so without them the
        // band and filter conditions would apply to the last entity alone.
        const QString entities =
            overseas ? QStringLiteral("(%1 or dxccadif=79 or dxccadif=84 or dxccadif=63 or dxccadif=453)")
                           .arg(QLatin1String(t.entities))
                     : QLatin1String(t.entities);
        read = forEachRow(
            QStringLiteral("upper(state), band, dxccadif"),
            QStringLiteral("%1 and %2%3").arg(entities, bandsIn(1, 10), filters),
            [&marks, overseas](const RowView& row) {
                const BandMask b = bandBit(row.text(2), 1, 10);
                // For the other regions entity stays 0, which matches no row of kOverseas, so
                // their QSOs are all counted by code.
                const int entity = overseas ? row.text(3).toInt() : 0;
                if (std::any_of(std::begin(kOverseas), std::end(kOverseas),
                                [entity](const EntityRow& e) { return e.entity == entity; }))
                    marks.byEntity[entity] |= b;
                else
                    marks.byCode[row.text(1)] |= b;
            },
            progress);
    } else {
        // There is no band condition here, so QSOs on all bands count; bit 0 is a plain "worked"
        // sign.
        read = forEachRow(
            QStringLiteral("upper(state)"), QLatin1String(t.entities) + filters,
            [&marks](const RowView& row) { marks.byCode[row.text(1)] |= bit(0); }, progress);
    }
    if (!read) return std::nullopt;
    return marks;
}

// 0 means that the code is counted by the state field. RegionMark and RegionSearch both ask here,
// which keeps a mark and the search behind it on the same QSOs.
int RegionEntity(Region region, const QString& code) {
    if (region != Region::FrenchDepartments) return 0;
    for (const EntityRow& e : kOverseas)
        if (code == QLatin1String(e.code)) return e.entity;
    return 0;
}

BandMask RegionMark(const RegionMarks& marks, Region region, const QString& code) {
    // A code or entity without QSOs has no entry, and value() then gives an empty mask.
    if (const int entity = RegionEntity(region, code)) return marks.byEntity.value(entity);
    return marks.byCode.value(code);
}

std::optional<QStringList> GridRows() {
    // "distinct" compares exactly, so "JO31" and "jo31" stay two rows; GridMarkOf ignores letter
    // case and gives both the same marks.
    const auto rs = select(QStringLiteral(
        "select distinct substr(locator,1,4) from logbook where locator<>'' and (band='10m' or band='6m' or "
        "band='2m' or band='70cm' or length(satname)>2) order by locator"));
    if (!rs) return std::nullopt;
    QStringList squares;
    for (int r = 0; r < rs->rowCount(); ++r)
        if (const QString s = rs->text(r, 0); !s.isEmpty()) squares << s;
    return squares;
}

std::optional<GridMarks> GridMarksOf(const Filter& f, const ReadProgress& progress) {
    GridMarks marks;
    // The two rules are read as columns because a row may get in by its band or by its satellite.
    // A QSO on one of these bands with a five-letter satname gives 0 and 1: it sets the satellite
    // mark but no band bit.
    const bool read = forEachRow(
        QStringLiteral("lower(substr(locator,1,4)), band, %1, %2")
            .arg(QLatin1String(kNoSatellite), QLatin1String(kSatellite)),
        QStringLiteral("(%1 or %2)%3").arg(bandsIn(9, 12), QLatin1String(kSatellite), QSLClause(f)),
        [&marks](const RowView& row) {
            const QString square = row.text(1);
            // Must come before marks[square], which would create an entry for the empty square.
            if (square.isEmpty()) return;
            GridMark& m = marks[square];
            if (row.text(3) == QLatin1String("1")) m.bands |= bandBit(row.text(2), 9, 12);
            if (row.text(4) == QLatin1String("1")) m.sat = true;
        },
        progress);
    if (!read) return std::nullopt;
    return marks;
}

GridMark GridMarkOf(const GridMarks& marks, const QString& square) {
    // Every locator group that begins with the square: the square may be shorter than four.
    const QString lower = asciiLower(square);
    GridMark out;
    // The map is sorted, so the keys with this beginning stand together from lower_bound on and
    // the loop can stop at the first other one. "JO3" joins "jo30" and "jo31" and stops at "jo40".
    // A square longer than four characters finds nothing, as the keys have at most four.
    for (auto it = marks.lower_bound(lower); it != marks.end() && it->first.startsWith(lower); ++it) {
        out.bands |= it->second.bands;
        out.sat = out.sat || it->second.sat;
    }
    return out;
}

// ---- Searches ------------------------------------------------------------------------------------

Statement ZoneSearch(Zone zone, const QString& zoneText, const Filter& f) {
    // The column name is one of two fixed words and is written in; the zone text comes from
    // outside and is bound.
    return {QStringLiteral("Select * from logbook where %1=?").arg(QLatin1String(zoneColumn(zone))) +
                ModeClause(f) + QSLClause(f),
            {zoneText}};
}

Statement IotaSearch(const QStringList& references, int qslItem) {
    // An item outside the table adds no confirmation condition.
    const QString clause = qslItem >= 0 && qslItem < int(std::size(kIotaSearchClauses))
                               ? QLatin1String(kIotaSearchClauses[qslItem])
                               : QString();
    Statement s;
    if (references.size() == 1) {
        s.sql = QStringLiteral("select * from logbook where iota=?") + clause;
    } else {
        QStringList marks;
        // Two references give "(iota=? or iota=?)"; the parentheses make the confirmation clause
        // apply to both.
        for (qsizetype i = 0; i < references.size(); ++i)
            marks << QStringLiteral("iota=?");
        s.sql = QStringLiteral("select * from logbook where (") + marks.join(QStringLiteral(" or ")) +
                QLatin1Char(')') + clause;
    }
    // One value per placeholder, in the same order.
    for (const QString& r : references)
        s.values.push_back(r);
    return s;
}

Statement KeySearch(LogKey key, const QString& text, const Filter& f) {
    // Unlike the county below, the prefix must match exactly, letter case included.
    if (key == LogKey::Prefix)
        return {QStringLiteral("select * from logbook where prefix=?") + ModeClause(f) + QSLClause(f), {text}};
    // Letter case and outer blanks count on neither side.
    return {QStringLiteral("select * from logbook where upper(trim(county))=upper(trim(?))") + QSLClause(f) +
                ModeClause(f) + QStringLiteral(" order by callsign"),
            {text}};
}

Statement StateSearch(const QString& code, const Filter& f) {
    // Both codes are written into the statement, so the list of values stays empty.
    if (code.compare(QLatin1String("MD"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Select * from logbook where (upper(state)='MD' or upper(state)='DC') and "
                               "dxccadif=291") +
                    ModeClause(f) + QSLClause(f),
                {}};
    // Only the column is folded to upper case, so `code` must already be in capitals to find
    // anything.
    return {QStringLiteral("Select * from logbook where upper(state)=? and (dxccadif=291 or dxccadif=6 or "
                           "dxccadif=110)") +
                ModeClause(f) + QSLClause(f),
            {code}};
}

Statement DokSearch(const QString& dok, const Filter& f) {
    // `dok` is compared as given and must be in capitals, as DokRows delivers it.
    return {QStringLiteral("select * from logbook where dxcc='DL' and upper(state)=?") + ModeClause(f) +
                QSLClause(f),
            {dok}};
}

Statement RegionSearch(Region region, const QString& code, const Filter& f) {
    const QString filters = ModeClause(f) + QSLClause(f);
    // For an overseas code the entity replaces the state: "971" searches dxccadif=79, the same
    // QSOs RegionMark counts.
    if (const int entity = RegionEntity(region, code))
        return {QStringLiteral("select * from logbook where dxccadif=?") + filters, {entity}};
    return {QStringLiteral("select * from logbook where upper(state)=? and %1").arg(QLatin1String(table(region).entities)) +
                filters,
            {code}};
}

QString GridPattern(const QString& square) {
    QString escaped = square;
    // The backslash goes first; done later, it would double the backslashes that the next two
    // lines add. "JO_" becomes "JO\_%", where the underscore is a plain character and only the
    // last sign is a wildcard.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped + QLatin1Char('%');
}

Statement GridSearch(const QString& square, const Filter& f) {
    // SQL sees a single backslash as the escape character, the one GridPattern writes. By default
    // LIKE ignores the case of ASCII letters, which fits the folding in GridMarkOf.
    return {QStringLiteral("select * from logbook where locator like ? escape '\\' and (band='10m' or band='2m' or "
                           "band='6m' or band='70cm' or length(satname)>2)") +
                QSLClause(f) + QStringLiteral(" order by locator"),
            {GridPattern(square)}};
}

} // namespace DBModul::Awards
