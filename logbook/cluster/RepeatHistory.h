#pragma once

#include <QString>
#include <QStringList>

// The packet-radio terminal's memory of lines it has passed on recently, so that a cluster line
// received again (the same spot or bulletin from several nodes) is passed on once. Two lines are
// the same when their first 50 characters agree, letter case ignored; the newest 21 are kept.
class RepeatHistory {
public:
    static constexpr int kKeep = 21;
    static constexpr int kCompared = 50;

    // True when the line is a repeat (nothing changes); otherwise it is remembered and false.
    bool Seen(const QString& line);
    // Whether Seen would call the line a repeat now; nothing changes.
    bool Holds(const QString& line) const;
    const QStringList& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    QStringList lines_; // their first characters upper-cased, oldest first
};
