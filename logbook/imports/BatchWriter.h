#pragma once

#include "common/platform/OwnedThread.h"
#include "common/records/QSO.h"
#include "logbook/db/DBModul.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace Imports {

// Writes an import's batches into its log on a thread of its own, through a connection of its own
// on the log's file: a batch's inserts and its commit (whose syncs wait for a busy disk) take
// their time there while the window answers. One batch at a time, each handed from the owner's
// thread and answered there, so the window's own save of a QSO waits for one batch at most and
// the next batch never takes the log from under it. The thread reads the country tables and the
// date order as they stood when the writer was made, whatever the window loads or sets meanwhile.
class BatchWriter {
public:
    // How long the end of the owner (a quit among them) waits for a batch under way, which is then
    // stored whole or not at all.
    static constexpr int kEndMs = 2000;

    BatchWriter(QObject* owner, const QString& file);
    ~BatchWriter();
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    using Done = std::function<void(const DBModul::BatchSave&)>;
    // Saves `n` QSOs of `qsos` from `from` on as one batch (DBModul::SaveQSOBatch); `done` runs on
    // the owner's thread with what the log took, unless the owner ends first. False (nothing
    // handed) while a batch is under way or when no thread could be made.
    bool write(std::shared_ptr<const std::vector<QSO>> qsos, std::size_t from, std::size_t n, Done done);
    bool busy() const { return thread_.running(); }
    // The QSOs the log holds of every batch so far, counted on the writer's thread as each commit
    // ends: right too for a batch whose answer the end of the owner dropped.
    qint64 stored() const;
    // Ends the batch under way (a lock waited for is given up) within kEndMs; true when it ended.
    // Nothing is handed after it.
    bool end();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    OwnedThread thread_;
};

} // namespace Imports
