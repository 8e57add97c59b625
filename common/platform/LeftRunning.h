#pragma once

// The works an owner's end left running past its bound (OwnedThread::end) whose results hold the
// toolkit's shared state (OwnedThread::holdsToolkitState: a page's text document holds the
// application's palette), which must not be let go while the application object goes. Such a work
// owns what it works on; the program's end, before its application object goes, waits for them, at
// most `ms`; true when none is left.
namespace LeftRunning {
constexpr int kEndBoundMs = 20000; // below a second start's wait for a quitting instance
bool EndedWithin(int ms);
int Count();
} // namespace LeftRunning
