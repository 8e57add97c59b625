#pragma once

// The threads Qt's network access runs on: every QNetworkAccessManager carries its requests on a
// thread of its own and ends it when it goes. That end waits for the thread's event loop only: the
// system's thread still runs its thread-local clean-up a moment after (the TLS library's state of
// that thread among it), and on a busy machine the process's own end can meet it there (the TLS
// library's clean-up at exit freeing the same state, a sanitizer's leak check). So a program's end,
// once its managers have gone, waits for their threads' end, bounded, before the process ends.
namespace NetworkThreads {

// How long a program's end waits for them: their clean-up takes milliseconds; a manager still
// alive at the end keeps its thread, and the end goes on without it once this has passed.
constexpr int kEndBoundMs = 3000;

// How many run in this process.
int Running();
// Waits at most `ms` until none runs; true when none does (a thread left running is logged).
bool EndedWithin(int ms);

} // namespace NetworkThreads
