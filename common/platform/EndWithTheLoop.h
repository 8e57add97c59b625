#pragma once

#include <QObject>

#include <functional>

// Calls `end` when the program's event loop ends (a quit), unless `owner` has gone first. A window,
// or a run it owns, is not deleted at a quit, but whatever it has running off the window's thread
// (an OwnedThread, a connection's wait) ends with the loop: this is where it is ended.
void EndWithTheLoop(QObject* owner, std::function<void()> end);
