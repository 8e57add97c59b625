#pragma once

// What an import reads of the open log once, before its first record: the country status cache
// as it stands (the paper-QSL rule reads it as it was before the run) and the keys of the logged
// QSOs for the duplicate test.

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace Imports {

// Key -> status string of table `dxlist`. Nothing when the select fails.
std::optional<QHash<QString, QString>> ReadStatusCache();

// The keys of every logged QSO (ImportRules::MinuteKey / ExactKey). Nothing when the select fails.
std::optional<QSet<QString>> ReadMinuteKeys();
std::optional<QSet<QString>> ReadExactKeys();

} // namespace Imports
