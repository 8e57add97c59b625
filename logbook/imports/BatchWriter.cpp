#include "logbook/imports/BatchWriter.h"

#include "common/platform/OwnedThread.h"
#include "logbook/db/DBModul_ImportQueries.h"

#include <QElapsedTimer>

namespace Imports {

struct BatchWriter::Shared {
    QString file;
    // The country tables and the date order as they stood when the writer was made.
    DBModul::SaveState state;
    std::atomic<bool> stop{false};
    std::atomic<qint64> stored{0};
    // Made on the writer's thread at the first batch and kept for the next, so its page cache
    // serves them all; used by one batch at a time.
    std::unique_ptr<DBModul::LogDatabase> log;

    DBModul::BatchSave save(const QSO* qsos, std::size_t n) {
        if (!log) log = DBModul::ToWrite(file, &stop);
        QElapsedTimer clock;
        clock.start();
        // Between two portions: the window waits for the log (it saves a QSO), the owner ends, or
        // the transaction has lasted long enough that a quit or the window would wait too long.
        const auto enough = [&] {
            return stop.load() || DBModul::LogDatabase::SomeoneWaited(kWaitedMs) ||
                   clock.elapsed() >= kTransactionMs;
        };
        DBModul::BatchSave r = DBModul::SaveQSOBatch(*log, qsos, n, state, enough);
        stored += qint64(r.stored);
        return r;
    }
};

BatchWriter::BatchWriter(QObject* owner, const QString& file)
    : shared_(std::make_shared<Shared>())
    , thread_(std::make_unique<OwnedThread>(owner, kEndMs)) {
    shared_->file = file;
    shared_->state = DBModul::SaveState::snapshot();
}

BatchWriter::~BatchWriter() {
    end();
    // The connection's page cache may hold much of a large log: it goes off the window's thread.
    OwnedThread::LetGo(std::move(shared_));
}

bool BatchWriter::write(std::shared_ptr<const std::vector<QSO>> qsos, std::size_t from, std::size_t n, Done done) {
    if (!qsos || from + n > qsos->size() || shared_->stop) return false;
    return thread_->start([shared = shared_, qsos = std::move(qsos), from, n,
                           done = std::move(done)](const OwnedThread::Job&) -> std::function<void()> {
        auto r = std::make_shared<const DBModul::BatchSave>(shared->save(qsos->data() + from, n));
        return [done, r] { done(*r); };
    });
}

qint64 BatchWriter::stored() const {
    return shared_->stored.load();
}

bool BatchWriter::end() {
    shared_->stop = true;
    return thread_->end(kEndMs);
}

} // namespace Imports
