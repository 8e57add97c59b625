#include "logbook/db/DBModul_Compaction.h"

#include "common/platform/ChildOf.h"
#include "common/platform/EndWithTheLoop.h"
#include "common/platform/Logging.h"
#include "common/platform/OwnedThread.h"
#include "common/platform/Resets.h"
#include "logbook/db/DBModul_CleanClose.h"
#include "logbook/db/DBModul_Migrations.h"
#include "logbook/db/DBModul_StopHandlers.h"
#include "logbook/db/LogDatabase.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <thread>

namespace DBModul {

namespace {

// A wait of the window's for a log as recent as this cuts the compaction's statement under way.
constexpr int kWaitedMs = 100;
// A statement cut for the window begins again once the window has not waited this long: a log in
// use is compacted in a pause of the operator's.
constexpr int kQuietMs = 1000;
constexpr int kPauseMs = 10;
// The pages one slice of a piecewise compaction gives back: a short write of its own.
constexpr int kSlicePages = 256;
// How often (in the engine's steps) a statement asks whether it must give way.
constexpr int kProgressSteps = 100;
// The free pages one slice of a rebuild overwrites, or gives back to the free list again: a write
// short enough that a save of the window's that meets it is stored within its bound.
constexpr int kFillPages = 1024;
// The rebuild's own table, whose rows of zeros take the file's free pages while they are
// overwritten; only a rebuild creates it, and every compaction of the file drops one a cut rebuild
// left.
constexpr const char* kScratchTable = "rebuildzeros";

std::atomic<Compaction::Observer> observer{nullptr};
// On the compaction's thread while it works on a file: the work's stop, which a step before the
// compaction hears through GivesWay.
thread_local const std::atomic<bool>* workStop = nullptr;
thread_local const QString* workFile = nullptr;
// When a connection of the window's own last waited for a file (steady clock, ms; 0 for never).
std::atomic<qint64> wantedAt{0};

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whether the window waited for a file within `ms`, or an upgrade step runs.
bool windowWants(int ms) {
    const qint64 at = wantedAt.load();
    return LogDatabase::SomeoneWaited(ms) || StepUnderWay() || (at != 0 && nowMs() - at <= ms);
}

bool givesWay(int code) {
    code &= 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_INTERRUPT;
}

// What the statements of one file's compaction see: the work's stop and the window's waits.
struct Work {
    explicit Work(const QString& f, const std::atomic<bool>& s)
        : file(f)
        , stop(s) {}
    QString file;
    const std::atomic<bool>& stop;
    std::function<bool()> goOn = [this] { return !stop.load() && !windowWants(kWaitedMs); };
    int step = 0; // of the statement under way
    QString gaveUp; // why a statement was given up, empty while none was
};

int progress(void* context) {
    auto* w = static_cast<Work*>(context);
    if (const Compaction::Observer o = observer.load()) o(w->file, w->stop, w->step);
    ++w->step;
    return InterruptUnlessWanted(&w->goOn);
}

// Holds while the window has waited for a log within `quietMs`, or an upgrade step runs; false once
// the work is stopped.
bool quietEnough(const Work& w, int quietMs) {
    while (!w.stop.load()) {
        if (!windowWants(quietMs)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
    }
    return false;
}

// Runs `statements` until they end, again each time they gave way (to the window's wait, or to
// another connection's lock); false at a stop or a failure of another kind (logged).
template <class F> bool untilDone(Work& w, const char* what, F&& statements) {
    int quiet = kWaitedMs;
    for (;;) {
        if (!quietEnough(w, quiet)) return false;
        w.step = 0;
        try {
            statements();
            return true;
        } catch (const SQLite::Exception& e) {
            if (w.stop.load()) return false;
            if (!givesWay(e.getErrorCode())) {
                qCWarning(lcDb()) << what << "of" << w.file << "given up:" << e.what();
                w.gaveUp = QString::fromUtf8(e.what());
                return false;
            }
            quiet = kQuietMs;
            std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
        }
    }
}

// The row of the log's settings table that records its switch owed (Kind::Switch).
constexpr const char* kSwitchOwedEntry = "freepagesswitchowed";

// Records the switch owed, or takes the record out, in a transaction of its own: between the lock
// and the commit no other connection writes the file, so the fingerprints are this write's.
void writeSwitchOwed(SQLite::Database& db, const QString& file, bool owed, QString& from, QString& to) {
    SQLite::Transaction t(db, SQLite::TransactionBehavior::IMMEDIATE);
    from = Fingerprint(file);
    SQLite::Statement del(db, "delete from prefs where entry=?");
    del.bind(1, kSwitchOwedEntry);
    del.exec();
    if (owed) {
        SQLite::Statement ins(db, "insert into prefs(entry, value) values(?, '1')");
        ins.bind(1, kSwitchOwedEntry);
        ins.exec();
    }
    t.commit();
    to = Fingerprint(file);
}

// A statement of the compaction's that changes no QSO, between the file's fingerprints: a count of
// its QSOs known before stays known after it, so that no list counts a large log again.
using Carry = std::function<void(const QString& from, const QString& to)>;

// One slice of a rebuild, a transaction of its own between the file's fingerprints: rolled back and
// begun again where it stopped when the window waits for the file by the time it is written, so
// that a save of the window's waits for one slice at most.
template <class F> bool slice(Work& w, SQLite::Database& db, const char* what, const Carry& carry, F&& write) {
    QString from, to;
    if (!untilDone(w, what, [&] {
            SQLite::Transaction t(db, SQLite::TransactionBehavior::IMMEDIATE);
            from = Fingerprint(w.file);
            write();
            Compaction::SliceWritten();
            if (Compaction::GivesWay()) throw SQLite::Exception("the window waits for the file", SQLITE_BUSY);
            t.commit();
            to = Fingerprint(w.file);
        }))
        return false;
    carry(from, to);
    return true;
}

bool hasTable(SQLite::Database& db, const char* name) {
    SQLite::Statement q(db, "select 1 from sqlite_master where type='table' and name=?");
    q.bind(1, name);
    return q.executeStep();
}

// The rows of zeros go a slice at a time, and then their table; what they freed is zeros, and so
// is what their pages held before (a page they only partly filled is overwritten as it is freed).
bool dropScratch(Work& w, SQLite::Database& db, const Carry& carry) {
    for (bool left = true; left;) {
        if (!slice(w, db, "a slice of the rebuild's end", carry, [&] {
                left = false;
                if (!hasTable(db, kScratchTable)) return;
                SecureDelete wipe(db);
                SQLite::Statement q(db, std::string("select rowid from ") + kScratchTable + " limit 1");
                if (!q.executeStep()) {
                    db.exec(std::string("drop table ") + kScratchTable);
                    return;
                }
                SQLite::Statement del(db, std::string("delete from ") + kScratchTable + " where rowid=?");
                del.bind(1, q.getColumn(0).getInt64());
                del.exec();
                left = true;
            }))
            return false;
    }
    return true;
}

// Leaves nothing readable of what the file freed (a password's older copies), in slices of its own
// in place of a VACUUM, whose last copy into the file no wait of the window's could cut: the
// settings rows are written anew with what is freed zeroed (the older copies that their own pages
// keep in their free space go with those pages), then rows of zeros take every free page, and go
// again. The file keeps its size: a log whose pages go back piece by piece gives them back after.
bool rebuildInSlices(Work& w, SQLite::Database& db, const Carry& carry) {
    int pageSize = 0;
    if (!untilDone(w, "the rebuild's look", [&] {
            pageSize = db.execAndGet("PRAGMA page_size").getInt();
            // A slice's pages stay in the cache until its commit: a spill would take the whole file,
            // keeping even the window's reads out.
            db.exec("PRAGMA cache_size=" + std::to_string(2 * kFillPages + 64));
            // The settings' copy while they are written anew stays off the disk: a row the blanking
            // left (the keyring refused it) is no file's more than it was.
            db.exec("PRAGMA temp_store=MEMORY");
        }))
        return false;
    if (!slice(w, db, "the rewrite of the settings", carry, [&] {
            if (!hasTable(db, "prefs")) return;
            SecureDelete wipe(db);
            // Emptied at once, every page of the table and its index is overwritten with zeros.
            db.exec("create temp table rebuildprefs as select rowid as rebuildrow, entry, value from main.prefs");
            db.exec("delete from main.prefs");
            db.exec("insert into main.prefs(rowid, entry, value) "
                    "select rebuildrow, entry, value from temp.rebuildprefs order by rebuildrow");
            db.exec("drop table temp.rebuildprefs");
        }))
        return false;
    // A row of zeros a slice, each as large as the free pages still left (to one slice's bound):
    // the free list gives its pages first, so that it ends empty with the file grown by a page or
    // two at most.
    for (bool left = true; left;) {
        if (!slice(w, db, "a slice of the rebuild", carry, [&] {
                const int free = db.execAndGet("PRAGMA freelist_count").getInt();
                left = free > 0;
                if (!left) return;
                db.exec(std::string("create table if not exists ") + kScratchTable + "(z blob)");
                SQLite::Statement ins(db, std::string("insert into ") + kScratchTable + "(z) values(zeroblob(?))");
                ins.bind(1, static_cast<int64_t>(std::min(free, kFillPages)) * (pageSize - 4));
                ins.exec();
            }))
            return false;
    }
    return dropScratch(w, db, carry);
}

// False only when the stop cut it: what it was asked for is still owed.
bool compactFile(const QString& file, Compaction::Kind kind, const Compaction::Before& before,
                 const std::atomic<bool>& stop, const Carry& carry, QString* gaveUp) {
    Work w(file, stop);
    const auto tell = qScopeGuard([&w, gaveUp] { *gaveUp = w.gaveUp; });
    struct StopSeen {
        StopSeen(const QString& f, const std::atomic<bool>& s) {
            workFile = &f;
            workStop = &s;
        }
        ~StopSeen() {
            workStop = nullptr;
            workFile = nullptr;
        }
    } stopSeen(file, stop);
    std::unique_ptr<SQLite::Database> db;
    try {
        db =
            std::make_unique<SQLite::Database>(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
    } catch (const SQLite::Exception& e) {
        qCDebug(lcDb()) << "no compaction of" << file << e.what();
        return true;
    }
    sqlite3* h = db->getHandle();
    sqlite3_busy_handler(h, WaitWhileWanted, &w.goOn);
    sqlite3_progress_handler(h, kProgressSteps, progress, &w);
    if (before) {
        bool wanted = false;
        if (!untilDone(w, "the step before the compaction", [&] { wanted = before(*db); }))
            return !stop.load();
        if (!wanted) return true;
    }
    int autoVacuum = 0;
    bool scratchLeft = false;
    if (!untilDone(w, "the compaction's look", [&] {
            autoVacuum = db->execAndGet("PRAGMA auto_vacuum").getInt();
            scratchLeft = hasTable(*db, kScratchTable);
        }))
        return !stop.load();
    // A rebuild a quit cut left its rows of zeros: they go first, whatever comes after (a VACUUM
    // would copy them). A rebuild goes on with them.
    if (scratchLeft && kind != Compaction::Kind::Whole && !dropScratch(w, *db, carry)) return !stop.load();
    if (kind == Compaction::Kind::LogFreePages && autoVacuum == 0) {
        // The log is open for logging: its switch waits for its next opening.
        QString from, to;
        if (!untilDone(w, "the record of the switch owed", [&] { writeSwitchOwed(*db, file, true, from, to); }))
            return !stop.load();
        carry(from, to);
        qCDebug(lcDb()) << file << "owes its switch to pages given back piece by piece";
        return true;
    }
    bool done = false;
    if (kind == Compaction::Kind::Whole && !rebuildInSlices(w, *db, carry)) return !stop.load();
    if (kind == Compaction::Kind::Whole && autoVacuum == 0) {
        done = true;
    } else if (autoVacuum != 0) {
        for (;;) {
            int free = 0;
            if (!untilDone(w, "the compaction's look",
                           [&] { free = db->execAndGet("PRAGMA freelist_count").getInt(); }))
                return !stop.load();
            if (free == 0) break;
            QString from, to;
            if (!untilDone(w, "a slice of the compaction", [&] {
                    // Between the lock and the commit no other connection writes the file.
                    SQLite::Transaction slice(*db, SQLite::TransactionBehavior::IMMEDIATE);
                    from = Fingerprint(file);
                    db->exec("PRAGMA incremental_vacuum(" + std::to_string(kSlicePages) + ")");
                    slice.commit();
                    to = Fingerprint(file);
                }))
                return !stop.load();
            carry(from, to);
        }
        done = true;
    } else {
        QString from, to;
        if (untilDone(w, "the compaction", [&] {
                // The mode is the connection's until the VACUUM has used it, so it is asked each time.
                db->exec("PRAGMA auto_vacuum=INCREMENTAL");
                // A write of another connection's before the VACUUM takes the file moves the
                // fingerprint on: the count known then is not this one's to carry.
                from = Fingerprint(file);
                db->exec("VACUUM");
                to = Fingerprint(file);
            })) {
            carry(from, to);
            done = true;
        }
    }
    // Only once the switch has ended: one cut or given up stays owed.
    if (kind == Compaction::Kind::Switch && done) {
        QString from, to;
        if (untilDone(w, "the end of the switch owed", [&] { writeSwitchOwed(*db, file, false, from, to); }))
            carry(from, to);
    }
    sqlite3_progress_handler(h, 0, nullptr, nullptr);
    qCDebug(lcDb()) << "compaction of" << file << (stop.load() ? "cut off" : "ended");
    return !stop.load();
}

const Resets::Registration kReset(QStringLiteral("DBModul.Compaction"), [] {
    observer.store(nullptr);
    if (QCoreApplication* app = QCoreApplication::instance())
        if (auto* c = app->findChild<Compaction*>(QString(), Qt::FindDirectChildrenOnly)) c->end();
});

} // namespace

Compaction& Compaction::program() {
    if (QCoreApplication* app = QCoreApplication::instance()) return ChildOf<Compaction>(app);
    static Compaction alone(nullptr);
    return alone;
}

Compaction::Compaction(QObject* owner)
    : QObject(owner)
    , thread_(std::make_unique<OwnedThread>(this, kEndMs)) {
    EndWithTheLoop(this, [this] { end(); });
}

Compaction::~Compaction() = default;

bool Compaction::SwitchOwed(const QString& file) {
    try {
        // Read-write, so that the journal a cut-off transaction left puts the file back first; no
        // wait for a lock: a log held by another program is not switched at this opening.
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
        if (db.execAndGet("PRAGMA auto_vacuum").getInt() != 0) return false;
        SQLite::Statement q(db, "select 1 from prefs where entry=?");
        q.bind(1, kSwitchOwedEntry);
        return q.executeStep();
    } catch (const std::exception& e) {
        qCDebug(lcDb()) << "the switch owed of" << file << "not read:" << e.what();
        return false;
    }
}

void Compaction::Wanted() {
    wantedAt.store(nowMs());
}

bool Compaction::GivesWay() {
    if (const std::atomic<bool>* stop = workStop; stop && stop->load()) return true;
    return windowWants(kWaitedMs);
}

void Compaction::SliceWritten() {
    if (!workFile || !workStop) return;
    if (const Observer o = observer.load()) o(*workFile, *workStop, kSliceStep);
}

void Compaction::SetObserver(Observer o) {
    observer.store(o);
}

bool Compaction::running(const QString& file) const {
    if (file.isEmpty()) return !current_.isEmpty() || !waiting_.empty();
    if (current_ == file) return true;
    for (const Job& j : waiting_)
        if (j.file == file) return true;
    return false;
}

void Compaction::compact(const QString& file, Kind kind, Before before, Ended ended, GaveUp gaveUp) {
    if (file.isEmpty()) return;
    if (!before)
        for (Job& j : waiting_)
            if (j.file == file && j.kind == kind && !j.before) {
                if (ended) j.ended.push_back(std::move(ended));
                if (gaveUp) j.gaveUp.push_back(std::move(gaveUp));
                return;
            }
    Job job{file, kind, std::move(before), {}, {}};
    if (ended) job.ended.push_back(std::move(ended));
    if (gaveUp) job.gaveUp.push_back(std::move(gaveUp));
    waiting_.push_back(std::move(job));
    next();
}

void Compaction::end() {
    const bool was = running();
    waiting_.clear();
    thread_->end(kEndMs);
    current_.clear();
    if (was) emit changed();
}

void Compaction::next() {
    if (!current_.isEmpty() || waiting_.empty()) return;
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    current_ = job.file;
    const bool started = thread_->start([this, job](const OwnedThread::Job& work) -> std::function<void()> {
        const QString file = job.file;
        QString gaveUp;
        const bool ended = compactFile(
            job.file, job.kind, job.before, work.stopFlag(),
            [&work, file](const QString& from, const QString& to) {
                work.post([file, from, to] { CarryKnownQSOCountPastLayoutChange(file, from, to); });
            },
            &gaveUp);
        return [this, ended, gaveUp, after = job.ended, toldUp = job.gaveUp] {
            if (ended && !gaveUp.isEmpty())
                for (const GaveUp& g : toldUp)
                    g(gaveUp);
            else if (ended)
                for (const Ended& e : after)
                    e();
            current_.clear();
            next();
            if (!running()) emit changed();
        };
    });
    if (!started) {
        qCWarning(lcDb()) << "no thread for the compaction of" << job.file;
        current_.clear();
        waiting_.clear();
    }
    emit changed();
}

SecureDelete::SecureDelete(SQLite::Database& db)
    : db_(db)
    , before_(db.execAndGet("PRAGMA secure_delete").getInt()) {
    db_.exec("PRAGMA secure_delete=ON");
}

SecureDelete::~SecureDelete() {
    // The connection's own setting again (a build of SQLite may have it on for every connection).
    try {
        db_.exec("PRAGMA secure_delete=" + std::to_string(before_));
    } catch (const std::exception&) {
    }
}

} // namespace DBModul
