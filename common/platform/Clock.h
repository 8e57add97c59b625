#pragma once

#include <QDateTime>
#include <QtGlobal>

// The programs' one source of the current time. Everything that shows, stores or compares "now"
// asks here, so a test can fix the moment (and the local offset it is seen in) and move it on.
namespace Clock {

// The local wall-clock time. A fixed clock gives its moment in the zone or offset it was fixed in.
QDateTime now();
// The same moment in UTC.
QDateTime nowUtc();

// Stops the clock at `moment` (a local time in its own zone or offset, or a UTC time).
void fix(const QDateTime& moment);
// Moves a fixed clock on by `msecs` (negative: back); the system clock is not moved.
void advance(qint64 msecs);
// Back to the system clock.
void release();
bool isFixed();

} // namespace Clock
