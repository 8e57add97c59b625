#pragma once

// What an import reads of the open log once, before its first record: the country status cache
// as it stands (the paper-QSL rule reads it as it was before the run) and the keys of the logged
// QSOs for the duplicate test. It grows with the log (a million QSOs take a second), so the run
// reads it on a thread of its own, through a connection of its own.

#include <QHash>
#include <QSet>
#include <QString>

#include <atomic>
#include <optional>

namespace Imports {

// Which keys of the logged QSOs the duplicate test needs (ImportRules::MinuteKey / ExactKey).
enum class LogKeys { None, Minute, Exact };

struct LogSnapshot {
    QHash<QString, QString> status; // key -> status string of table `dxlist`
    QSet<QString> keys;
};

// Opens a connection to `logFile`, reads and closes it: on any thread. Nothing when the log
// cannot be opened or a select fails (`why` says why), or `stop` is set before the end.
std::optional<LogSnapshot> ReadLogSnapshot(const QString& logFile, LogKeys keys,
                                           const std::atomic<bool>* stop = nullptr, QString* why = nullptr);

} // namespace Imports
