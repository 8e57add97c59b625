#pragma once

// The main of a benchmark program whose code needs a widget application: offscreen unless told
// otherwise, in private settings and data folders, so a run never touches the user's files.

#include "bench/CoreBenchMain.h"

#include <QApplication>

inline int runWidgetBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {},
                               const std::function<void()>& tearDown = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarksIn<QApplication>(argc, argv, setUp, tearDown);
}
