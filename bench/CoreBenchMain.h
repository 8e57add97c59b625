#pragma once

// The main of a benchmark program: in private settings and data folders, so a run never touches
// the user's files. runCoreBenchmarks for code without windows; BenchMain.h has the widget one.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

// The benchmarks run inside an application of type `Application`; `setUp` runs once it is made,
// `tearDown` after the last benchmark, while it still is.
template <class Application>
int runBenchmarksIn(int argc, char** argv, const std::function<void()>& setUp,
                    const std::function<void()>& tearDown) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    Application app(argc, argv);
    if (setUp) setUp();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tearDown) tearDown();
    return 0;
}

inline int runCoreBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {},
                             const std::function<void()>& tearDown = {}) {
    return runBenchmarksIn<QCoreApplication>(argc, argv, setUp, tearDown);
}
