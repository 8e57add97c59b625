#pragma once

#include <QtGlobal>

// When a cluster terminal may start its next connection attempt. Whether there is one is the
// terminal's to say: a first attempt that fails, before any link was made, is not retried; a lost
// link is, with auto-connect on, and so is each failed attempt of the reconnection that follows.
// One attempt or connection at a time; after a connection that dies quickly (or a reconnection
// attempt that never connects) the wait before the next attempt doubles, from 10 s up to 5 min, so
// a node that closes at once is not hammered. A connection that lived a minute or more counts as
// healthy and the wait starts over at 10 s. Times are milliseconds of a monotonic clock.
class ReconnectPolicy {
public:
    static constexpr qint64 kFirstWaitMs = 10000;
    static constexpr qint64 kMaxWaitMs = 300000;
    static constexpr qint64 kHealthyMs = 60000;

    // Scales every wait (tests run the policy fast); 1 is the real time.
    void setScale(double scale) { scale_ = scale; }

    // An attempt starts now (only when mayAttempt()).
    void attemptStarted(qint64 now);
    // The attempt connected.
    void connected(qint64 now);
    // The attempt or connection ended (failed, closed or lost).
    void ended(qint64 now);
    // The operator's own disconnect or connect: the next attempt may start at once.
    void clear();

    bool attemptRunning() const { return running_; }
    // The wait that follows the last end.
    qint64 waitMs() const;
    // No attempt running, and the wait since the last end is over.
    bool mayAttempt(qint64 now) const;
    // Quick deaths in a row.
    int failures() const { return failures_; }

private:
    double scale_ = 1;
    bool running_ = false;
    bool wasConnected_ = false;
    qint64 connectedAt_ = 0;
    qint64 endedAt_ = -1;
    int failures_ = 0;
};
