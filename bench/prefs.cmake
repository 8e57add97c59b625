# The settings file: our XML reader and writer on a 1 MB file, beside libplist's own, and the load
# of files nested deeper and deeper (built with the test builder of binary files).
talvor_bench(bench_prefs SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrefsBench.cpp DEPS talvor_prefs PkgConfig::PLIST Qt6::Core)
if(TARGET bench_prefs)
  target_include_directories(bench_prefs PRIVATE ${CMAKE_SOURCE_DIR}/testing)
endif()
