#pragma once

#include "common/records/QSO.h"
#include "logbook/db/DBModul.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class OwnedThread;
class QObject;

namespace Imports {

// Writes an import's batches into its log on a thread of its own, through a connection of its own
// on the log's file: a batch's inserts and its commit (whose syncs wait for a busy disk) take
// their time there while the window answers. One batch at a time, each handed from the owner's
// thread and answered there, so the next batch never takes the log from under the window. A
// batch is one transaction of whole portions (DBModul::kPortionQSOs); it commits early, after the
// portion under way, when the window waits for the log, when the owner ends, or once it has lasted
// kTransactionMs: every commit costs the disk's syncs, so a large import wants few, and a QSO the
// operator saves meanwhile waits for one portion at most. The thread reads the country tables and
// the date order as they stood when the writer was made, whatever the window loads or sets
// meanwhile.
class BatchWriter {
public:
    // How long the end of the owner (a quit among them) waits for a batch under way, which then
    // commits after its portion under way.
    static constexpr int kEndMs = 2000;
    // The longest a batch goes on taking portions.
    static constexpr int kTransactionMs = 2000;
    // A wait of the window's this recent ends a batch.
    static constexpr int kWaitedMs = 50;

    BatchWriter(QObject* owner, const QString& file);
    ~BatchWriter();
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    using Done = std::function<void(const DBModul::BatchSave&)>;
    // Saves `n` QSOs of `qsos` from `from` on as one batch (DBModul::SaveQSOBatch), or those of its
    // first portions (BatchSave::handled); `done` runs on the owner's thread with what the log
    // took, unless the owner ends first. False (nothing handed) while a batch is under way or when
    // no thread could be made.
    bool write(std::shared_ptr<const std::vector<QSO>> qsos, std::size_t from, std::size_t n, Done done);
    // The QSOs the log holds of every batch so far, counted on the writer's thread as each commit
    // ends: right too for a batch whose answer the end of the owner dropped.
    qint64 stored() const;
    // Ends the batch under way (a lock waited for is given up) within kEndMs; true when it ended.
    // Nothing is handed after it.
    bool end();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<OwnedThread> thread_;
};

} // namespace Imports
