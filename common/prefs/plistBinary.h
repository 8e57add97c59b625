#pragma once

// What the binary reader and writer of the settings file share.
#include <QDateTime>

// Binary dates count seconds from the start of 2001, UTC.
const QDateTime& plistBinaryEpoch();
