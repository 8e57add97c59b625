#pragma once

// The two SQLite handlers that a work off the window's thread sets on the connection it opens to the
// log, so that its stop flag ends a wait for a lock and a statement under way.
namespace DBModul {

// The busy handler of a connection that a work off the window's thread opens on the log: it waits
// for another connection's lock as long as the window's connection does, without telling
// LogDatabase::SomeoneWaited (which such works give way to), and not at all once the work's stop
// flag (`stop`, a const std::atomic<bool>*) is set, so that a quit waits for no lock.
int WaitUnlessStopped(void* stop, int count);
// The progress handler of such a connection (sqlite3_progress_handler): the statement under way
// gives up once `stop` (a const std::atomic<bool>*) is set, so that no select of the whole log
// outlives a stop.
int InterruptWhenStopped(void* stop);
// The same two for a work whose stop is asked of a function (`goOn`, a const
// std::function<bool()>*, false once the work is no longer wanted).
int WaitWhileWanted(void* goOn, int count);
int InterruptUnlessWanted(void* goOn);

} // namespace DBModul
