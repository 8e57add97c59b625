// Saving, updating and deleting QSOs, single field updates and the upkeep of the display dates.
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_QsoRow.h"
#include "logbook/db/DBModul_Sql.h"

#include "common/platform/Notifier.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/texts/Localisations.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>

namespace DBModul {

using detail::RawStatement;

namespace {

// The id a new QSO gets: above every QSO and above every queue row, so a deleted QSO whose deletion
// is still queued never hands its id (and with it its queue row) to a new one.
qint64 nextId(LogDatabase& db) {
    RawStatement q(
        db, "select max(ifnull((select max(id) from logbook), 0), ifnull((select max(id) from aux), 0))");
    if (!q.ok() || q.step() != SQLITE_ROW) return -1;
    return q.integer(0) + 1;
}

// How the log file fills the change queue for new QSOs.
enum class QueueFill {
    Trigger,     // an insert trigger of its own: every row goes through it
    SchemaQueue, // the schema's QSO_New trigger: one statement after the rows does the same
    None,        // no insert trigger
};

const QString& newQsoTriggerSql() {
    static const QString sql = [] {
        for (const QString& s : OptionalSchemaStatements())
            if (s.startsWith(QLatin1String("CREATE TRIGGER QSO_New "))) return s;
        return QString();
    }();
    return sql;
}

QueueFill queueFillOf(LogDatabase& db) {
    RawStatement q(db, "select name, sql from sqlite_master where type='trigger' and lower(tbl_name)='logbook'");
    if (!q.ok()) return QueueFill::Trigger;
    QueueFill fill = QueueFill::None;
    static const QRegularExpression onInsert(QStringLiteral("\\binsert\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    while (q.step() == SQLITE_ROW) {
        const QString sql = q.text(1);
        // SQLite keeps a statement's text without the line end that follows it.
        if (q.text(0) == QLatin1String("QSO_New") && sql == newQsoTriggerSql().trimmed()) {
            fill = QueueFill::SchemaQueue;
            continue;
        }
        const qsizetype body = sql.indexOf(QLatin1String("begin"), 0, Qt::CaseInsensitive);
        if (onInsert.match(body < 0 ? sql : sql.left(body)).hasMatch()) return QueueFill::Trigger;
    }
    return fill;
}

// The rows a bulk statement inserts at most: enough that opening the table's and the indexes'
// cursors and ending the statement no longer count, few enough that its text parses in no time.
constexpr std::size_t kRowsPerStatement = 200;

// The QSOs of a batch the log refused on their own, and the database's text of the first refusal.
struct Refusals {
    std::vector<std::size_t> at;
    QString first;
};

// Whether the statement that just failed was refused by the log for its rows (a constraint, or a
// trigger of the file's own that raised an abort or a failure), the transaction still standing,
// rather than the log failing (a full disk, a file it cannot write).
bool refusedByTheLog(LogDatabase& db) {
    sqlite3* h = db.handle() ? db.handle()->getHandle() : nullptr;
    if (!h || sqlite3_get_autocommit(h)) return false;
    const int rc = sqlite3_errcode(h) & 0xff;
    return rc == SQLITE_CONSTRAINT || rc == SQLITE_MISMATCH || rc == SQLITE_TOOBIG;
}

// A savepoint around one insert inside the caller's transaction: a refused insert is undone whole,
// whatever the trigger or the constraint had let it do.
class Savepoint {
public:
    explicit Savepoint(LogDatabase& db)
        : db_(db)
        , begin_(db, "SAVEPOINT qsos")
        , release_(db, "RELEASE qsos")
        , rollback_(db, "ROLLBACK TO qsos") {}
    bool ok() const { return begin_.ok() && release_.ok() && rollback_.ok(); }
    const QString& message() const {
        return !begin_.ok() ? begin_.message() : !release_.ok() ? release_.message() : rollback_.message();
    }
    bool begin() { return begin_.run(); }
    bool release() { return release_.run(); }
    bool undo() {
        // The rows the refused insert had put in are gone again, unseen by the count of the QSOs.
        db_.MarkQSOCountUnknown();
        return rollback_.run() && release_.run();
    }

private:
    LogDatabase& db_;
    RawStatement begin_, release_, rollback_;
};

// Inserts the QSOs `from` to `from + rows - 1` one at a time, each in a savepoint of its own, with
// the ids from `id` on: those the log refuses go into `refused` (they take no id).
bool insertEach(LogDatabase& db, const QSO* qsos, std::size_t from, std::size_t rows, qint64& id, bool trigger,
                const SaveState& state, Savepoint& savepoint, Refusals& refused) {
    RawStatement ins(db, detail::QsoInsertSql(true, !trigger, 1).c_str());
    if (!ins.ok()) {
        db.SetError(ins.message());
        return false;
    }
    for (std::size_t k = from; k < from + rows; ++k) {
        ins.bind(1, id);
        detail::BindQsoColumns(qsos[k], 2, state.settings,
                               [&](int column, const auto& value) { ins.bind(column, value); });
        if (!savepoint.begin()) {
            db.SetError(savepoint.message());
            return false;
        }
        if (ins.run()) {
            if (!savepoint.release()) {
                db.SetError(savepoint.message());
                return false;
            }
            ++id;
            continue;
        }
        if (!refusedByTheLog(db) || !savepoint.undo()) {
            db.SetError(ins.message());
            return false;
        }
        if (refused.first.isEmpty()) refused.first = ins.message();
        refused.at.push_back(k);
    }
    return true;
}

// Inserts the QSOs with the ids from `id` on; `id` ends after the last row. Into a log without an
// insert trigger (the caller dropped it or the file has none) many rows go in one "insert or fail"
// statement; with a trigger of the file's own, which runs for each row, one row per statement.
// With `refused`, each statement runs in a savepoint: one the log refuses is undone and its rows
// go in again one at a time, so that only the QSOs the log refuses stay out (listed there).
// With `enough`, asked at every whole kPortionQSOs rows: true stops the inserts there, and `count`
// becomes the rows handled.
bool insertRows(LogDatabase& db, const QSO* qsos, std::size_t& count, qint64& id, bool trigger,
                const SaveState& state, Refusals* refused, const std::function<bool()>* enough) {
    constexpr int perRow = detail::kQsoColumnCount + 1;
    // The host parameters a statement may hold are SQLite's limit for this connection.
    const int limit = sqlite3_limit(db.handle()->getHandle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    const std::size_t rowsPer =
        trigger ? 1 : std::clamp<std::size_t>(std::size_t(limit / perRow), 1, kRowsPerStatement);
    std::optional<Savepoint> savepoint;
    if (refused) {
        savepoint.emplace(db);
        if (!savepoint->ok()) {
            db.SetError(savepoint->message());
            return false;
        }
    }
    // Whether the inserts end after `at` rows, a whole number of portions.
    auto stopAt = [&](std::size_t at) {
        if (!enough || at % kPortionQSOs != 0 || !(*enough)()) return false;
        count = at;
        return true;
    };
    std::size_t i = 0;
    while (i < count) {
        const std::size_t rows = std::min(rowsPer, count - i);
        RawStatement ins(db, detail::QsoInsertSql(true, !trigger, int(rows)).c_str());
        if (!ins.ok()) {
            db.SetError(ins.message());
            return false;
        }
        // The same statement again for every full batch; the last, shorter one gets its own.
        do {
            const std::size_t from = i;
            const qint64 fromId = id;
            for (std::size_t r = 0; r < rows; ++r, ++i, ++id) {
                const int base = int(r) * perRow;
                ins.bind(base + 1, id);
                detail::BindQsoColumns(qsos[i], base + 2, state.settings,
                                       [&](int column, const auto& value) { ins.bind(column, value); });
            }
            if (savepoint && !savepoint->begin()) {
                db.SetError(savepoint->message());
                return false;
            }
            if (ins.run()) {
                if (savepoint && !savepoint->release()) {
                    db.SetError(savepoint->message());
                    return false;
                }
                continue;
            }
            if (!savepoint || !refusedByTheLog(db) || !savepoint->undo()) {
                db.SetError(ins.message());
                return false;
            }
            id = fromId;
            if (!insertEach(db, qsos, from, rows, id, trigger, state, *savepoint, *refused)) return false;
        } while (count - i >= rows && !stopAt(i));
    }
    return true;
}

// The statement of the status index, when the log has one and no QSO yet: a bulk save into such a
// log builds the index once after its rows (a sort of the finished table) instead of keeping it in
// order row by row, which costs as much as the rest of the save. Empty otherwise.
QString statusIndexToBuildAfter(LogDatabase& db, std::size_t count) {
    if (count < 2) return {};
    RawStatement any(db, "select 1 from logbook limit 1");
    if (!any.ok() || any.step() != SQLITE_DONE) return {};
    RawStatement index(db, "select sql from sqlite_master where type='index' and name='StatusIdx' "
                           "and tbl_name='logbook' and sql is not null");
    return index.ok() && index.step() == SQLITE_ROW ? index.text(0) : QString();
}

// A setting of the connection changed for a part of a save and put back as it was when that part
// ends, on the connection the log then has (none, after a save that lost it). Where the setting
// cannot be read it is left alone.
class TemporarySetting {
public:
    TemporarySetting(LogDatabase& db, const char* name) : db_(db), name_(name) {
        SQLite::Database* h = db_.handle();
        if (!h) return;
        try {
            before_ = h->execAndGet("PRAGMA " + name_).getInt();
            known_ = true;
        } catch (const SQLite::Exception&) {
        }
    }
    TemporarySetting(const TemporarySetting&) = delete;
    TemporarySetting& operator=(const TemporarySetting&) = delete;
    ~TemporarySetting() {
        SQLite::Database* h = db_.handle();
        if (changed_ && h) h->tryExec(("PRAGMA " + name_ + "=" + std::to_string(before_)).c_str());
    }

    bool known() const { return known_; }
    int before() const { return before_; }

    bool set(long long value) {
        SQLite::Database* h = db_.handle();
        if (!known_ || !h || h->tryExec(("PRAGMA " + name_ + "=" + std::to_string(value)).c_str()) != SQLITE_OK)
            return false;
        changed_ = true;
        return true;
    }

private:
    LogDatabase& db_;
    std::string name_;
    int before_ = 0;
    bool known_ = false, changed_ = false;
};

// The values of PRAGMA temp_store.
constexpr int kTempStoreFile = 1, kTempStoreMemory = 2;

// About what a row of the status index takes in SQLite's sort.
constexpr std::size_t kIndexBytesPerRow = 64;

// Builds an index of the finished table of `rows` rows inside the caller's transaction. CREATE
// INDEX sorts all its rows in one piece on this thread when its sort may take as much memory as
// the page cache (which a bulk save makes large) or when temporary files are kept in memory. With
// sorted runs of 1 to 4 MiB (about an eighth of the index, at least SQLite's smallest run) in
// temporary files (SQLite's own, 0600, deleted as they are opened), SQLite sorts the runs on
// worker threads and merges them: a million rows take about half the time. For this statement
// only: the cache's limit comes back after it, and meanwhile the pages the transaction changed
// stay in memory (spilling is off), never written into the file before the commit, however far
// they exceed the lower limit. Where a setting cannot be changed the index builds as before.
bool buildIndexInRuns(LogDatabase& db, const QString& sql, std::size_t rows) {
    bool runs = false, ok = false;
    {
        TemporarySetting tempStore(db, "temp_store"), spill(db, "cache_spill"), threads(db, "threads"),
            cacheSize(db, "cache_size");
        const int workers = int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 5)) - 1;
        // Each step only where the ones before it took.
        runs = tempStore.known() && spill.known() && threads.known() && cacheSize.known() &&
               cacheSize.before() != 0 && workers > 0 && tempStore.set(kTempStoreFile) &&
               (spill.before() == 0 || spill.set(0)) && threads.set(workers);
        if (runs) {
            const std::size_t kib = std::clamp<std::size_t>(rows * kIndexBytesPerRow / 8 / 1024, 1024, 4096);
            cacheSize.set(-static_cast<long long>(kib));
        }
        ok = db.SQLExecute(sql);
    }
    // The runs need a temporary folder SQLite can write; without one the index is built in memory,
    // as it was before, rather than the save failing. Only while the transaction still stands: an
    // error that rolled it back (a full disk) took the rows with it, and its own message stays.
    if (!ok && runs && db.handle() && !sqlite3_get_autocommit(db.handle()->getHandle()))
        ok = db.SQLExecute(sql);
    return ok;
}

// Inserts the QSOs and refreshes the cached status of their countries, inside the caller's
// transaction on the connected log, by `state`. False (after setting the log's error) when any of
// them fails; with `refused`, a QSO the log refuses on its own is left out and listed there instead.
// With `enough`, the inserts may stop early (insertRows) and `count` becomes the QSOs handled; the
// rest of the work is done for those.
bool insertWork(LogDatabase& db, const QSO* qsos, std::size_t& count, const SaveState& state,
                Refusals* refused = nullptr, const std::function<bool()>* enough = nullptr) {
    // The queue's stale rows go in the save's own transaction: a save waits for another writer's
    // lock once, and no writer can come between the clean-up and the ids it leaves free. Where
    // they cannot go, the save goes on and leaves them.
    if (!detail::DeleteStaleAuxRows(db)) db.ClearError();
    const qint64 firstId = nextId(db);
    if (firstId < 0) {
        db.SetError(Localisations::Msg_NoidforthenewQSO());
        return false;
    }
    // A trigger per row makes SQLite keep a statement journal for every insert; many rows
    // get their queue rows from one statement after them instead, the trigger put back as
    // it was, all in this transaction.
    const QueueFill fill = count > 1 ? queueFillOf(db) : QueueFill::Trigger;
    if (fill == QueueFill::SchemaQueue && !db.SQLExecute(QStringLiteral("DROP TRIGGER QSO_New"))) return false;
    // The index comes back with the file's own statement, in this transaction.
    const QString statusIndex = statusIndexToBuildAfter(db, count);
    if (!statusIndex.isEmpty() && !db.SQLExecute(QStringLiteral("DROP INDEX StatusIdx"))) return false;
    qint64 id = firstId;
    if (!insertRows(db, qsos, count, id, fill == QueueFill::Trigger, state, refused, enough)) return false;
    if (!statusIndex.isEmpty() && !buildIndexInRuns(db, statusIndex, count)) return false;
    if (fill == QueueFill::SchemaQueue &&
        (!db.SQLExecute(QStringLiteral("insert into aux select id, 'W', '', '' from logbook "
                                       "where id >= ? and id < ? order by id"),
                        {firstId, id}) ||
         !db.SQLExecute(newQsoTriggerSql())))
        return false;
    if (!refused || refused->at.empty()) return detail::MergeStatuses(db, qsos, count, firstId, state);
    // The status counts the QSOs in the log only.
    std::vector<QSO> stored;
    stored.reserve(count - refused->at.size());
    for (std::size_t i = 0, r = 0; i < count; ++i) {
        if (r < refused->at.size() && refused->at[r] == i) {
            ++r;
            continue;
        }
        stored.push_back(qsos[i]);
    }
    return detail::MergeStatuses(db, stored.data(), stored.size(), firstId, state);
}

// The same in one transaction of its own. False (after telling the user, with everything rolled
// back) when any of them fails.
bool insertAll(LogDatabase& db, const QSO* qsos, std::size_t count) {
    const SaveState state = SaveState::snapshot();
    return detail::WriteInTransaction(db, [&] { return insertWork(db, qsos, count, state); });
}

// Runs `save` with the connection set for a bulk save of `count` QSOs; the settings come back
// afterwards.
template <class Save> bool withBulkSettings(LogDatabase& db, std::size_t count, Save&& save) {
    // The statement journals and sorts of a long insert stay in memory (set outside any
    // transaction, as SQLite asks).
    TemporarySetting tempStore(db, "temp_store");
    tempStore.set(kTempStoreMemory);
    // New rows land all over the call and date indexes: with fewer cache pages than the
    // indexes have, each insert would evict a changed page, which SQLite must then write out
    // (behind a synced journal) in the middle of the transaction. For the save the cache may
    // hold the whole file and what the rows add; the connection's own size comes back
    // afterwards.
    TemporarySetting cacheSize(db, "cache_size");
    const qint64 kib = (QFileInfo(db.file()).size() + qint64(count) * 1024) / 1024;
    const qint64 wanted = std::clamp<qint64>(kib, 0, qint64(1) << 20); // at most 1 GiB
    if (cacheSize.before() < 0 && -qint64(cacheSize.before()) < wanted) cacheSize.set(-wanted);
    return save();
}

bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

SaveState SaveState::snapshot() {
    return {DXCC::SnapshotTables(), RecordsSettings::current()};
}

bool SaveQSOtoLog(const QSO& qso) {
    if (!DBase()) return false;
    if (!OpenDB()) return false;
    LogDatabase& db = *DBase();
    const bool ok = insertAll(db, &qso, 1);
    db.Close();
    return ok;
}

bool SaveAllQSOsToLog(const QSO* qsos, std::size_t count, Upload upload) {
    if (count == 0) return true;
    if (!DBase()) return false;
    if (!OpenDB()) return false;
    LogDatabase& db = *DBase();
    const bool ok = withBulkSettings(db, count, [&] { return insertAll(db, qsos, count); });
    db.Close();
    if (ok && upload == Upload::Start && RealTimeUpload()) Clublog()->NewFileUploadInit();
    return ok;
}

namespace {

BatchSave saveBatch(LogDatabase& db, const QSO* qsos, std::size_t count, const SaveState& state,
                    const std::function<bool()>* enough) {
    BatchSave out;
    if (!db.Connect()) {
        out.logFailed = true;
        out.error = db.ErrorMessage();
        return out;
    }
    Refusals refused;
    std::size_t handled = 0;
    const bool ok = withBulkSettings(db, count, [&] {
        // A savepoint around every statement costs a copy of each page the statement changes,
        // half as much again as the save without. A QSO the log refuses is rare: the batch goes in
        // without them, and only when the log refuses one is it rolled back and saved again with
        // them, so that only the refused QSOs stay out.
        for (const bool each : {false, true}) {
            bool failed = false, refusal = false;
            handled = count;
            refused = Refusals{};
            try {
                db.Begin();
                failed = !insertWork(db, qsos, handled, state, each ? &refused : nullptr, enough);
                refusal = failed && !each && refusedByTheLog(db);
            } catch (const SQLite::Exception& e) {
                db.SetError(e);
                failed = true;
            }
            if (refusal) {
                db.Rollback();
                continue;
            }
            if (!failed && !db.Commit()) failed = true;
            if (failed) {
                out.error = db.ErrorMessage();
                db.Rollback();
            }
            return !failed;
        }
        return false;
    });
    db.Close();
    if (!ok) {
        out.logFailed = true;
        return out;
    }
    out.handled = handled;
    out.stored = handled - refused.at.size();
    out.refused = std::move(refused.at);
    out.error = refused.first;
    return out;
}

} // namespace

BatchSave SaveQSOBatch(const QSO* qsos, std::size_t count) {
    if (count == 0) return {};
    if (!DBase()) {
        BatchSave out;
        out.logFailed = true;
        out.error = Localisations::Msg_ThereisnoopenLogfile();
        return out;
    }
    return saveBatch(*DBase(), qsos, count, SaveState::snapshot(), nullptr);
}

BatchSave SaveQSOBatch(LogDatabase& log, const QSO* qsos, std::size_t count, const SaveState& state,
                       const std::function<bool()>& enough) {
    if (count == 0) return {};
    return saveBatch(log, qsos, count, state, &enough);
}

bool UpdateQSOinLog(qint64 id, QSO& qso) {
    QSO before;
    before.dxcc = std::make_shared<Country>();
    if (!OpenDB()) return false;
    LogDatabase& db = *DBase();
    const auto rs = db.SQLSelect(QStringLiteral("Select * from logbook where id=?"), {id});
    if (!rs || rs->empty()) {
        db.Close();
        return false;
    }
    static const Country none;
    const Country& c = qso.dxcc ? *qso.dxcc : none;
    const QString newKey = c.DXCC;
    const QString oldKey = rs->text(0, QStringLiteral("dxcc"));
    before.Callsign = rs->text(0, QStringLiteral("callsign"));
    before.DateTime = rs->text(0, QStringLiteral("datetime"));
    before.Band = rs->text(0, QStringLiteral("band"));
    before.Mode = rs->text(0, QStringLiteral("mode"));
    before.dxcc->ADIF = qint32(rs->integer(0, QStringLiteral("dxccadif")));

    // Columns whose stored text is kept when only its letter case would change.
    QStringList sets;
    Values values;
    auto setIfChanged = [&](const char* column, const QString& value) {
        if (!sameText(rs->text(0, QLatin1String(column)), value)) {
            sets << QLatin1String(column) + QStringLiteral("=?");
            values.push_back(value);
        }
    };
    auto set = [&](const char* column, const QVariant& value) {
        sets << QLatin1String(column) + QStringLiteral("=?");
        values.push_back(value);
    };
    setIfChanged("date", Stringfunktionen::LogDate(qso.DateTime));
    setIfChanged("time", Stringfunktionen::LogTime(qso.DateTime));
    setIfChanged("callsign", qso.Callsign);
    setIfChanged("band", qso.Band);
    setIfChanged("qrg", qso.QRG);
    setIfChanged("mode", qso.Mode);
    set("rsttx", qso.rstTX);
    set("rstrx", qso.rstRX);
    setIfChanged("qsl", qso.QSL);
    setIfChanged("lotwqsl", qso.LotWQSL);
    set("eqsl", qso.eQSL);
    set("dxcc", c.DXCC);
    if (rs->text(0, QStringLiteral("cq")).trimmed().toInt() != c.Zone) set("cq", qint64(c.Zone));
    set("itu", qint64(c.ITU));
    set("cnt", c.Cnt);
    set("state", qso.State);
    set("note", qso.note);
    set("locator", qso.Locator);
    set("manager", qso.Manager);
    set("datetime", qso.DateTime);
    set("iota", qso.Iota);
    set("satname", qso.SatName);
    set("satmode", qso.SatMode);
    set("satrxband", qso.SatRxBand);
    set("power", qso.Power);
    set("dxccadif", qint64(c.ADIF));
    set("name", qso.Name);
    set("qth", qso.QTH);
    set("prefix", qso.Prefix);
    set("county", qso.County);
    values.push_back(id);

    // What the status counts of the row as stored before and after: a text that only changes its
    // letter case stays as it is.
    auto stored = [&](const char* column, const QString& value) {
        const QString old = rs->text(0, QLatin1String(column));
        return sameText(old, value) ? old : value;
    };
    const detail::StatusRow statusBefore{oldKey, before.Band, before.Mode, rs->text(0, QStringLiteral("qsl")),
                                         rs->text(0, QStringLiteral("lotwqsl"))};
    const detail::StatusRow statusAfter{newKey, stored("band", qso.Band), stored("mode", qso.Mode),
                                        stored("qsl", qso.QSL), stored("lotwqsl", qso.LotWQSL)};
    // The row and the cached status of its former and its new country change together.
    const bool written = detail::WriteInTransaction(db, [&] {
        return db.SQLExecute(QStringLiteral("update logbook set ") + sets.join(QStringLiteral(", ")) +
                                 QStringLiteral(" where id=?"),
                             values) &&
               detail::EditStatus(db, statusBefore, statusAfter);
    });
    db.Close();
    if (!written) return false;

    if (RealTimeUpload()) {
        qso.id = qint32(id);
        qso.note.clear();
        Clublog()->ModifyInit(before, qso);
    }
    return true;
}

bool DeleteQSO(qint64 id) {
    if (Notifier::current().question(Localisations::Msg_DoyoureallywantdeletetheselectedQSO(),
                                     {QStringLiteral("OK"), QStringLiteral("Cancel")}, 0, 1) != 0)
        return false;
    if (!OpenDB()) return false;
    LogDatabase& db = *DBase();
    bool deleted = false;
    if (const std::optional<detail::StatusRow> row = detail::ReadStatusRow(db, id)) {
        // The row goes together with its share of the country's cached status.
        if (!detail::WriteInTransaction(db, [&] {
                return db.SQLExecute(QStringLiteral("delete from logbook where id=?"), {id}) &&
                       detail::RemovedStatus(db, {*row});
            })) {
            db.Close();
            return false;
        }
        db.Close();
        deleted = true;
        LogQuery();
    }
    db.Close();
    if (RealTimeUpload()) Clublog()->DeletedUploadInit();
    return deleted;
}

bool DeleteQSOs(const std::vector<qint64>& ids, const QStringList& keys) {
    if (!OpenDB()) return false;
    LogDatabase& db = *DBase();
    QStringList refresh;
    for (const QString& k : keys)
        if (!refresh.contains(k)) refresh << k;
    // Every deletion of the call and the cached status of every country touched form one
    // transaction: a failure brings all of them back.
    const bool done = detail::WriteInTransaction(db, [&] {
        std::vector<detail::StatusRow> removed;
        for (const qint64 id : ids) {
            std::optional<detail::StatusRow> row = detail::ReadStatusRow(db, id);
            if (!row) continue;
            refresh.removeAll(row->key);
            removed.push_back(std::move(*row));
            if (!db.SQLExecute(QStringLiteral("delete from logbook where id=?"), {id})) return false;
        }
        // A key the caller named that none of the deleted rows had is counted anew, as asked.
        return detail::RemovedStatus(db, removed) && detail::RefreshStatuses(db, refresh);
    });
    db.Close();
    if (!done) {
        LogQuery();
        return false;
    }
    if (RealTimeUpload()) Clublog()->DeletedUploadInit();
    LogQuery();
    return true;
}

bool UpdateField(const QString& column, qint64 id, const QString& value) {
    // The column name goes into the statement, so it must be one of the table's own (never `id`).
    const QStringList& columns = LogbookColumns();
    const qsizetype c = columns.indexOf(column.toLower());
    if (c <= 0) return false;
    if (!OpenDB()) return false;
    LogDatabase& db = *DBase();
    const std::optional<detail::StatusRow> before = detail::ReadStatusRow(db, id);
    if (!before) {
        db.Close();
        return false;
    }
    // A column the country's worked and confirmed status counts changes the cache in the same
    // transaction: an edit of many QSOs cut off half-way leaves no country behind its QSOs.
    static const QStringList kCounted = {QStringLiteral("qsl"), QStringLiteral("lotwqsl"), QStringLiteral("band"),
                                         QStringLiteral("mode")};
    const bool counted = kCounted.contains(columns[c]);
    auto statusKept = [&] {
        if (!counted) return true;
        const std::optional<detail::StatusRow> after = detail::ReadStatusRow(db, id);
        return after && detail::EditStatus(db, *before, *after);
    };
    const bool failed =
        !db.SQLExecute(QStringLiteral("update logbook set %1=? where id=?").arg(columns[c]), {value, id}) ||
        !statusKept() || !db.Commit();
    if (failed) ErrorRollback(db);
    db.Close();
    return !failed;
}

void SetLastBand() {
    if (!OpenDB()) return;
    LogDatabase& db = *DBase();
    const auto rs =
        db.SQLSelect(QStringLiteral("select mode,qrg from logbook order by datetime desc limit 1"));
    db.Close();
    MainWindowLink* w = MainWindow();
    if (!rs || rs->empty() || !w) return;
    w->SetFormText(MainWindowLink::Field::EditQRG, rs->text(0, 1));
    w->SetFormText(MainWindowLink::Field::EditMode, rs->text(0, 0));
}

void ReNewDate() {
    if (OpenDB()) {
        LogDatabase& db = *DBase();
        detail::WriteInTransaction(db, [&] {
            RawStatement sel(db, "select id, datetime from logbook");
            RawStatement up(db, "update logbook set date=? where id=?");
            if (!sel.ok() || !up.ok()) return false;
            // The rows are read first: SQLite may not see its own updates of a table it is stepping.
            std::vector<std::pair<qint64, QString>> rowsToWrite;
            while (sel.step() == SQLITE_ROW)
                rowsToWrite.emplace_back(sel.integer(0), sel.text(1));
            for (const auto& [id, dateTime] : rowsToWrite) {
                up.bind(1, Stringfunktionen::LogDate(dateTime));
                up.bind(2, id);
                if (!up.run()) {
                    db.SetError(up.message());
                    return false;
                }
            }
            return true;
        });
        db.Close();
    }
    LogQuery();
}

} // namespace DBModul
