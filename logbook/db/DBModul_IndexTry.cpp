#include "logbook/db/DBModul_IndexTry.h"

#include "common/platform/Logging.h"
#include "logbook/db/DBModul_CleanClose.h"
#include "logbook/db/DBModul_StopHandlers.h"
#include "logbook/db/DBModul_MigrationsSupport.h"
#include "logbook/db/LogDatabase.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <QFile>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace DBModul {

namespace {

// The build asks whether to go on every so many of SQLite's steps (a microsecond or two).
constexpr int kSteps = 200;
// How long the build waits for another connection's lock (a reader at its commit, a writer at its
// start) before it gives up and tries again later: a moment, in pauses of kPauseMs, during which
// no new reader of the window's gets in.
constexpr int kLockWaitMs = 50, kPauseMs = 5;
// A wait of the window's for the log as recent as this makes the build give way.
constexpr int kWaitedMs = 100;

int waitAMoment(void* goOn, int count) {
    if (count * kPauseMs >= kLockWaitMs || !(*static_cast<const std::function<bool()>*>(goOn))()) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
    return 1;
}

bool gaveWay(int rc) {
    rc &= 0xff;
    return rc == SQLITE_INTERRUPT || rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

QString createIfMissing(const char* schemaStatement) {
    return QString::fromStdString(detail::SchemaStatement(schemaStatement))
        .replace(0, 12, "CREATE INDEX IF NOT EXISTS");
}

// Reads the indexed columns of the rows after progress.readTo, a slice at a time; false when it
// gave way (or the log could not be read), with what it read kept in `progress`.
bool readAhead(SQLite::Database& db, const IndexSpec& spec, IndexBuildProgress& progress,
               const std::function<bool()>& goOn, int& rc) {
    SQLite::Statement slice(db, std::string("select rowid, ") + spec.columns + " from " + spec.table +
                                    " where rowid > ? order by rowid limit " +
                                    std::to_string(spec.sliceRows));
    while (!progress.readAll) {
        if (!goOn()) {
            rc = SQLITE_INTERRUPT;
            return false;
        }
        slice.bind(1, static_cast<int64_t>(progress.readTo));
        int rows = 0;
        while ((rc = slice.tryExecuteStep()) == SQLITE_ROW) {
            progress.readTo = slice.getColumn(0).getInt64();
            ++rows;
        }
        slice.tryReset();
        slice.clearBindings();
        if (rc != SQLITE_DONE) return false;
        if (rows < spec.sliceRows) progress.readAll = true;
    }
    return true;
}

} // namespace

const IndexSpec& MediaListIndexSpec() {
    // A row's listed columns lie behind its content (megabytes of a picture or a movie), which
    // SQLite reads through in one of its steps: a slice of one row.
    static const IndexSpec spec{"DataListIdx", "data", "callsign, type, name, datetime", 1,
                                createIfMissing("CREATE INDEX DataListIdx")};
    return spec;
}

const IndexSpec& StatusIndexSpec() {
    static const IndexSpec spec{
        "StatusIdx", "logbook", "dxcc, band, mode, qsl, lotwqsl", 64,
        QStringLiteral("CREATE INDEX IF NOT EXISTS StatusIdx ON logbook(dxcc, band, mode, "
                       "qsl, lotwqsl)")};
    return spec;
}

const IndexSpec& DeletionQueueIndexSpec() {
    // The Club Log queue's rows are a few bytes each. Two partial indexes: the sent deletions, and
    // the deletions waiting to be sent, which the upload searches (SQLite takes a partial index for
    // a search whose condition is the index's own term, so one index of both would serve neither).
    // The same transaction puts the sent deletions back to be sent again, through the index, as the
    // opening does once the log has it. A log that has only the older index of the sent ones gets
    // the other one by the same build.
    static const IndexSpec spec{
        "AuxDeletionSentIdx", "aux", "clublog", 256,
        QStringLiteral("CREATE INDEX IF NOT EXISTS AuxDeletionSentIdx ON aux(clublog) WHERE clublog = 'DS'; "
                       "CREATE INDEX IF NOT EXISTS AuxDeletionQueuedIdx ON aux(clublog) WHERE clublog = 'D'; "
                       "UPDATE aux SET clublog = 'D' WHERE clublog = 'DS'"),
        "AuxDeletionQueuedIdx"};
    return spec;
}

bool WindowWaitsForTheLog() {
    return LogDatabase::SomeoneWaited(kWaitedMs);
}

IndexMade BuildIndexGivingWay(const QString& logFile, const IndexSpec& spec, IndexBuildProgress& progress,
                              const std::function<bool()>& keepGoing,
                              const std::function<void()>& insideStep) {
    // One build at a time in the program: two would only keep each other out of the log.
    static std::mutex oneAtATime;
    const std::unique_lock<std::mutex> alone(oneAtATime, std::try_to_lock);
    if (!alone.owns_lock()) return IndexMade::Later;
    const std::function<bool()> goOn = [&keepGoing] {
        return (!keepGoing || keepGoing()) && !WindowWaitsForTheLog();
    };
    const std::function<bool()> goOnInside = [&goOn, &insideStep] {
        if (insideStep) insideStep();
        return goOn();
    };
    try {
        SQLite::Database db(QFile::encodeName(logFile).toStdString(), SQLite::OPEN_READWRITE);
        sqlite3* h = db.getHandle();
        sqlite3_busy_handler(h, waitAMoment, const_cast<std::function<bool()>*>(&goOn));
        sqlite3_progress_handler(h, kSteps, InterruptUnlessWanted, const_cast<std::function<bool()>*>(&goOnInside));
        {
            SQLite::Statement there(db, "select count(*) from sqlite_master where type='index' and name in (?, ?)");
            there.bind(1, spec.name);
            there.bind(2, spec.alsoName ? spec.alsoName : spec.name);
            if (there.executeStep() && there.getColumn(0).getInt() == (spec.alsoName ? 2 : 1)) return IndexMade::There;
        }
        int rc = SQLITE_OK;
        if (!readAhead(db, spec, progress, goOn, rc)) {
            if (gaveWay(rc)) return IndexMade::Later;
            qCDebug(lcDb()) << "no" << spec.name << "in" << logFile << sqlite3_errstr(rc);
            return IndexMade::Never;
        }
        // The index's pages stay in memory until the commit: a page written into the file before
        // it would keep every reader out for the rest of the build.
        db.tryExec("PRAGMA cache_spill=0");
        rc = db.tryExec("BEGIN IMMEDIATE");
        // Between the two no other connection writes: this one holds the write lock.
        if (rc == SQLITE_OK) progress.madeFrom = Fingerprint(logFile);
        if (rc == SQLITE_OK) rc = db.tryExec(spec.create.toStdString());
        if (rc == SQLITE_OK) rc = db.tryExec("COMMIT");
        if (rc == SQLITE_OK) {
            progress.madeTo = Fingerprint(logFile);
            return IndexMade::There;
        }
        const std::string why = sqlite3_errmsg(h);
        if (!sqlite3_get_autocommit(h)) db.tryExec("ROLLBACK");
        if (gaveWay(rc)) return IndexMade::Later;
        // A log that cannot take it (read-only) is read all the same, only slower.
        qCDebug(lcDb()) << "no" << spec.name << "in" << logFile << why.c_str();
        return IndexMade::Never;
    } catch (const SQLite::Exception& e) {
        if (gaveWay(e.getErrorCode())) return IndexMade::Later;
        qCDebug(lcDb()) << "no" << spec.name << "in" << logFile << e.what();
        return IndexMade::Never;
    } catch (const std::exception& e) {
        qCDebug(lcDb()) << "no" << spec.name << "in" << logFile << e.what();
        return IndexMade::Never;
    }
}

} // namespace DBModul
