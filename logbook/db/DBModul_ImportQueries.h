#pragma once

// What an import reads of the log once before its records. SQL lives in this folder (see
// DBModul_LogQueries.h); the import hands no SQL text.
#include "logbook/db/DBModul.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace DBModul {

// Every country key's cached status text; nothing where Query gives nothing. The connection stays open.
std::optional<QHash<QString, QString>> CountryStatusTexts();
// The number of QSOs, counted first so a caller sizes its set once; nothing where ForEachRow fails.
std::optional<qint64> LoggedQSOCount();
// Hands call, band, mode and date-time (columns 0 to 3) of every QSO to `row`; false where
// ForEachRow fails.
bool ForEachQSOKey(const std::function<void(const RowView&)>& row);

} // namespace DBModul
