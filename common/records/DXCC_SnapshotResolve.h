#pragma once

#include "common/records/DXCC.h"

namespace DXCC {

// ResolveCall and GetDXCC on a snapshot of the tables for work on another thread (a recount of a whole log):
// the same answer the module's tables give on their own thread, read only from `snapshot`, whatever
// a later load does to the module's state. A key that the tables lack is not told (that is the
// tables' own thread's, where a message may be shown); it resolves to the unknown entity.
Resolution ResolveCall(QStringView call, QDate date, const TablesSnapshot& snapshot);
Country GetDXCC(const QString& call, QDate date, const TablesSnapshot& snapshot);

} // namespace DXCC
