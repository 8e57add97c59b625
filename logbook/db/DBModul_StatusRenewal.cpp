#include "logbook/db/DBModul_StatusRenewal.h"

#include "common/platform/ChildOf.h"
#include "common/platform/EndWithTheLoop.h"
#include "common/platform/Logging.h"
#include "common/platform/OwnedThread.h"
#include "common/records/DXCC.h"
#include "logbook/db/DBModul_Sql.h"
#include "logbook/db/DBModul_StopHandlers.h"

#include <QStringList>

#include <atomic>
#include <chrono>
#include <thread>

namespace DBModul {

namespace {

// A wait of the window's for the log as recent as this pauses the renewal before its next country.
constexpr int kWaitedMs = 100;
// The mark a renewal cut off leaves on the log, so that its next opening counts every country.
constexpr const char* kRenewalMark = "renewal";

std::atomic<StatusRenewal::CountryObserver> countryObserver{nullptr};

// One short transaction of `write`; false (logged, rolled back) when another writer kept the log
// longer than this connection waits, or the work was stopped.
template <class Write> bool inTransaction(LogDatabase& db, const QString& what, Write&& write) {
    bool ok = false;
    try {
        db.Begin();
        ok = write() && db.Commit();
    } catch (const SQLite::Exception& e) {
        db.SetError(e);
    }
    if (!ok) {
        qCDebug(lcDb()) << what << "not written:" << db.ErrorMessage();
        db.Rollback();
    }
    return ok;
}

} // namespace

StatusRenewal& StatusRenewal::of(QObject* owner) {
    return ChildOf<StatusRenewal>(owner);
}

StatusRenewal::StatusRenewal(QObject* owner)
    : QObject(owner)
    , thread_(std::make_unique<OwnedThread>(this, kEndMs)) {
    EndWithTheLoop(this, [this] { thread_->end(kEndMs); });
}

StatusRenewal::~StatusRenewal() = default;

bool StatusRenewal::running() const {
    return thread_->running();
}

void StatusRenewal::SetCountryObserver(CountryObserver observer) {
    countryObserver.store(observer);
}

void StatusRenewal::renew(const QString& logFile, std::function<void()> done) {
    // The country list and the tables as they stand, taken here on the tables' own thread.
    QStringList keys;
    for (qint32 i = 1; i <= DXCC::dxcount(); ++i)
        keys << DXCC::DXEntry(i).DXCC;
    auto state = std::make_shared<const SaveState>(SaveState::snapshot());
    thread_->startNewest([logFile, keys, state, done](const OwnedThread::Job& job) -> std::function<void()> {
        LogDatabase db(logFile);
        db.SetBusyHandler(WaitUnlessStopped, const_cast<std::atomic<bool>*>(&job.stopFlag()));
        if (!db.Connect()) {
            qCDebug(lcDb()) << "no status renewal of" << logFile << db.ErrorMessage();
            return {};
        }
        // Until every country is renewed the mark stays: a renewal cut off by the quit, or one whose
        // country another writer kept from it, is finished at the log's next opening.
        const bool marked = inTransaction(db, QStringLiteral("the renewal's mark"),
                                          [&] { return detail::MarkStatusCacheUnsure(db, kRenewalMark); });
        bool all = true;
        for (const QString& key : keys) {
            while (!job.stopping() && LogDatabase::SomeoneWaited(kWaitedMs))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (const CountryObserver observer = countryObserver.load()) observer(job.stopFlag());
            if (job.stopping()) return {};
            all = inTransaction(db, QStringLiteral("the status of ") + key,
                                [&] { return detail::RefreshStatus(db, key, *state); }) && all;
        }
        if (marked && all)
            inTransaction(db, QStringLiteral("the renewal's end"),
                          [&] { return detail::ClearStatusCacheMark(db, kRenewalMark); });
        db.Close();
        return done;
    });
}

} // namespace DBModul
