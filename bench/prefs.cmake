# The settings file: our XML reader and writer on a 1 MB file, beside libplist's own.
talvor_bench(bench_prefs SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrefsBench.cpp DEPS talvor_prefs PkgConfig::PLIST Qt6::Core)
