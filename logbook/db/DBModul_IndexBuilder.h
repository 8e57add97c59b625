#pragma once

#include "logbook/db/DBModul_IndexTry.h"

#include "common/platform/ChildOf.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class OwnedThread;

namespace DBModul {

// Gives an open log an index it lacks (BuildIndexGivingWay), off the window's thread: the log is
// read meanwhile without it, only slower. A try that gave way is made again kRetryMs later. It
// belongs to the window that opened the log and ends with it (a quit) within kEndMs.
class IndexBuilder : public QObject {
    Q_OBJECT
public:
    static constexpr int kEndMs = 1000;
    static constexpr int kRetryMs = 1000;

    IndexBuilder(QObject* window, const IndexSpec& spec);
    ~IndexBuilder() override;

    // Gives the log `logFile` the index when it has none; a build for another log stops first.
    // `there` runs on the window's thread once the index is there (made or found).
    void build(const QString& logFile, std::function<void()> there = {});
    bool building() const;

    // Tests: called on the build's thread each time it asks whether to go on while SQLite works on
    // the log for it.
    std::function<void()> stepObserver;

private:
    const IndexSpec& spec_;
    std::unique_ptr<OwnedThread> thread_;
};

// The status index, which lets an edit or a deletion decide the cells of its country's status it
// took something from without counting all the country's QSOs (PrepareStatusIndex makes it on the
// window's thread); until it is there, the same answers come from the rows.
class StatusIndex final : public IndexBuilder {
    Q_OBJECT
public:
    static StatusIndex& of(QObject* window) { return ChildOf<StatusIndex>(window); }
    explicit StatusIndex(QObject* window)
        : IndexBuilder(window, StatusIndexSpec()) {}
};

// The Club Log queue's index of sent deletions, for a log written before it had one: its build reads
// the whole queue (a row per QSO); until it is there, the queue's triggers and the upload's
// searches read the rows without it, and the opening leaves the sent deletions to the build.
class DeletionQueueIndex final : public IndexBuilder {
    Q_OBJECT
public:
    static DeletionQueueIndex& of(QObject* window) { return ChildOf<DeletionQueueIndex>(window); }
    explicit DeletionQueueIndex(QObject* window)
        : IndexBuilder(window, DeletionQueueIndexSpec()) {}
};

} // namespace DBModul
