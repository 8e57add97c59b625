#pragma once

// What the modules and windows not built yet were asked during a test, in order: their recording
// hooks and the window registry's requests write into one list. Landing a module removes its hook
// from StandInRecorder.cpp, and its requests are then tested in that module's own tests. A test
// includes the stand-in headers it uses itself, so touching one rebuilds only its users.

#include <QStringList>

// The list of this test's requests.
QStringList& askedCalls();

// Installs every hook on construction and removes them again; the list starts empty.
class StandInRecorder {
public:
    StandInRecorder();
    ~StandInRecorder();
    StandInRecorder(const StandInRecorder&) = delete;
    StandInRecorder& operator=(const StandInRecorder&) = delete;
};

// Closes every stand-in window and empties what the stand-in modules were given to answer.
void resetStandIns();
