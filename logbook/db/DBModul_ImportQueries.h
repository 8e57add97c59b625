#pragma once

// What an import reads of the log once before its records, on a connection of its own: the
// import's thread opens it, reads and closes it while the window answers on its own connection.
// SQL lives in this folder (see DBModul_LogQueries.h); the import hands no SQL text.
#include "logbook/db/DBModul.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace DBModul {

// A connection of its own that reads the existing log `file`; nothing when it cannot be opened
// (`why` says why). While another connection's lock holds the log, its reads wait for it, up to
// ten seconds in all, or until `stop` is set.
std::unique_ptr<LogDatabase> OpenToRead(const QString& file, const std::atomic<bool>* stop,
                                        QString* why = nullptr);
// A connection of its own that writes into the existing log `file`, connected at its first use
// (SaveQSOBatch). While the window's connection holds the log (a QSO it saves), it waits for that
// lock up to ten seconds in all, or until `stop` is set, rather than failing the batch.
std::unique_ptr<LogDatabase> ToWrite(const QString& file, const std::atomic<bool>* stop);
// Every country key's cached status text; nothing where the select fails.
std::optional<QHash<QString, QString>> CountryStatusTexts(LogDatabase& database);
// The number of QSOs, counted first so a caller sizes its set once; nothing where the select fails.
std::optional<qint64> LoggedQSOCount(LogDatabase& database);
// Hands call, band, mode and date-time (columns 0 to 3) of every QSO to `row`; false where the
// select fails or `stop` is set before its end.
bool ForEachQSOKey(LogDatabase& database, const std::function<void(const RowView&)>& row,
                   const std::atomic<bool>* stop);

} // namespace DBModul
