#pragma once

#include <QHash>
#include <QString>

namespace DBModul {

// The whole country status cache in one read: key prefix to the text that GetDXCCInfo(key) gives
// (a key without a row is absent). Empty without a log; when a set log cannot be connected, the
// user is told once ("Can't open log file!") and the result is empty.
QHash<QString, QString> GetAllDXCCInfo();

} // namespace DBModul
