#include "logbook/db/DBModul_DamageCheck.h"

#include "logbook/db/DBModul_CleanClose.h"
#include "logbook/db/DBModul_StopHandlers.h"

#include "common/platform/EndWithTheLoop.h"
#include "common/platform/OwnedThread.h"

#include <QFile>
#include <QFileInfo>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <atomic>
#include <limits>
#include <string>

namespace DBModul {

namespace {

std::atomic<DamageCheck::CountObserver> countObserver{nullptr};

// The QSOs of the log, on a connection of its own that only reads; -1 when they cannot be counted
// or the work is no longer wanted. Counted in slices of rows: one count(*) of the table is a single
// step of SQLite's, which neither a progress handler nor a stop reaches until the whole table is
// read, and a quit would leave it reading on.
qint64 CountLoggedQSOs(const QString& file, const std::function<bool()>& goOn) {
    try {
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
        sqlite3_progress_handler(db.getHandle(), 4096, InterruptUnlessWanted,
                                 const_cast<std::function<bool()>*>(&goOn));
        SQLite::Statement slice(db,
                                "select count(*), max(rowid) from (select rowid from logbook where rowid > ? "
                                "order by rowid limit " +
                                    std::to_string(DamageCheck::kCountSliceRows) + ")");
        qint64 total = 0;
        qint64 after = std::numeric_limits<qint64>::min();
        for (;;) {
            if (!goOn()) return -1;
            slice.bind(1, static_cast<int64_t>(after));
            if (!slice.executeStep()) return -1;
            const qint64 n = slice.getColumn(0).getInt64();
            after = slice.getColumn(1).getInt64();
            slice.reset();
            if (n == 0) return total;
            total += n;
            if (const DamageCheck::CountObserver o = countObserver.load()) o(total, goOn);
        }
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace

DamageCheck::DamageCheck(QObject* window)
    : QObject(window)
    , thread_(std::make_unique<OwnedThread>(this, kEndMs)) {
    EndWithTheLoop(this, [this] { thread_->end(kEndMs); });
}

DamageCheck::~DamageCheck() = default;

bool DamageCheck::SmallEnoughToCheckAtOnce(const QString& file) {
    return QFileInfo(file).size() <= kAtOnceBytes;
}

bool DamageCheck::start(const QString& file, Reading reading, std::function<void(const QString&)> verdict) {
    return thread_->start(
        [file, reading, verdict = std::move(verdict)](const OwnedThread::Job& job) -> std::function<void()> {
            const auto goOn = [&job] { return !job.stopping(); };
            const QString damage = reading == Reading::PagesAndQSOs ? DamageReport(file, goOn) : QString();
            if (job.stopping()) return {};
            // A sound log's QSOs are counted here too (after a check, from the pages just read): the
            // opening's count line would count them on the window's thread otherwise, no count being
            // known for the file as it is.
            QString counted;
            qint64 qsos = -1;
            if (damage.isEmpty()) {
                counted = Fingerprint(file);
                qsos = CountLoggedQSOs(file, goOn);
            }
            if (job.stopping()) return {};
            return [file, verdict, damage, counted, qsos] {
                SetKnownQSOCount(file, counted, qsos);
                verdict(damage);
            };
        });
}

void DamageCheck::SetCountObserver(CountObserver observer) {
    countObserver.store(observer);
}

bool DamageCheck::running() const {
    return thread_->running();
}

} // namespace DBModul
