#pragma once

// The main of a benchmark program whose fixture has windows: offscreen unless told otherwise, the
// application object around the runs, and the fixture ended while that object still exists.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

inline int runWidgetBenchmarks(int argc, char** argv, const std::function<void()>& endFixture) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    endFixture();
    return 0;
}
