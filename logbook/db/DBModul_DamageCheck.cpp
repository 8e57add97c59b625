#include "logbook/db/DBModul_DamageCheck.h"

#include "logbook/db/DBModul_CleanClose.h"
#include "logbook/db/DBModul_StopHandlers.h"

#include "common/platform/EndWithTheLoop.h"
#include "common/platform/OwnedThread.h"

#include <QFile>
#include <QFileInfo>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

namespace DBModul {

namespace {

// The QSOs of the log, on a connection of its own that only reads; -1 when they cannot be counted.
qint64 CountLoggedQSOs(const QString& file, const std::function<bool()>& goOn) {
    try {
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
        sqlite3_progress_handler(db.getHandle(), 4096, InterruptUnlessWanted, const_cast<std::function<bool()>*>(&goOn));
        return db.execAndGet("select count(*) from logbook").getInt64();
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

bool DamageCheck::running() const {
    return thread_->running();
}

} // namespace DBModul
