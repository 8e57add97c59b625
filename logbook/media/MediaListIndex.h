#pragma once

#include "common/platform/OwnedThread.h"

#include <QObject>
#include <QString>

#include <functional>

// The attachment list's index for a log written before the list had one, made once the log is
// open, off the window's thread: building it reads every attachment's row, seconds in a log of
// gigabytes. The list is read as before (without it, only slower) until it is there. The build
// gives way to the window: a write of the window's that waits for the log (the operator saves a
// QSO) ends it at once, undone, and it starts again kRetryMs later; so does a log another program
// holds. It belongs to the window that opened the log and ends with it (a quit) within kEndMs.
class MediaListIndex final : public QObject {
    Q_OBJECT
public:
    static constexpr int kEndMs = 1000;
    static constexpr int kRetryMs = 1000;

    // The builder of `window`, made at its first log.
    static MediaListIndex& of(QObject* window);
    explicit MediaListIndex(QObject* window);

    // Gives the log `logFile` its index when it has none; a build for another log stops first.
    void build(const QString& logFile);
    bool building() const { return thread_.running(); }

    // Tests: called on the build's thread each time it asks whether to go on.
    std::function<void()> stepObserver;

private:
    OwnedThread thread_;
};
