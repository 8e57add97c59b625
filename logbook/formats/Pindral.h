#pragma once

// The sibling program's QSO list: the first line is a heading, empty lines are dropped; each
// further line holds date-time, call, band, mode, RST and paper-QSL letter separated by tabs.

#include "common/records/QSO.h"

#include <QString>

#include <optional>

namespace Pindral {

// Loads the list; the number of QSOs GetPindralQSO will deliver.
int PindralInit(const QString& file);
std::optional<QSO> GetPindralQSO();

} // namespace Pindral
