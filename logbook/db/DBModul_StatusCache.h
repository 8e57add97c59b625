#pragma once

#include <QHash>
#include <QString>

namespace DBModul {

// The whole country status cache in one read: key prefix to the text that GetDXCCInfo(key) gives
// (a key without a row is absent). Empty without a log; when a set log cannot be connected, the
// user is told once ("Can't open log file!") and the result is empty.
QHash<QString, QString> GetAllDXCCInfo();

// Part of the opening of a log: when an operation that writes in slices (the LoTW report import)
// was cut off before its last slice recounted the countries, counts every country of the cache
// anew from the QSOs, in one transaction, and clears the marks. True when it rebuilt the cache.
bool RepairStatusCache();

// The index that lets an edit or a deletion decide the cells of its country's status it took
// something from without counting all the country's QSOs, made at once on the window's connection.
// A file that cannot take it (read only) goes without. The opening of a log that lacks it builds
// it off the window's thread instead (StatusIndex).
void PrepareStatusIndex();

} // namespace DBModul
