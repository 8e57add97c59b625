# The logbook's start-up to its mapped main window on an empty log, a log of 100,000 QSOs and
# (BIG=1) a million, each start a program of its own so its time and peak memory are the start's.
talvor_bench(bench_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupBench.cpp DEPS talvor_windows)
if(TARGET bench_startup)
  target_compile_definitions(bench_startup PRIVATE BENCH_DATA_DIR="${CMAKE_BINARY_DIR}/bench-data"
                                                   STARTUP_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_startup country_data)
  # The empty Qt window every start is compared with, a program of its own so it pays only Qt's
  # linking and start.
  add_executable(bench_startup_empty_window ${CMAKE_CURRENT_LIST_DIR}/StartupEmptyWindow.cpp)
  target_link_libraries(bench_startup_empty_window PRIVATE Qt6::Widgets)
  target_include_directories(bench_startup_empty_window PRIVATE ${CMAKE_SOURCE_DIR})
  # The main window's visible controls made of plain Qt widgets: what the toolkit alone takes to
  # show a window like the logbook's.
  add_executable(bench_startup_plain_window ${CMAKE_CURRENT_LIST_DIR}/StartupPlainWindow.cpp)
  target_link_libraries(bench_startup_plain_window PRIVATE Qt6::Widgets)
  target_include_directories(bench_startup_plain_window PRIVATE ${CMAKE_SOURCE_DIR})
  add_dependencies(bench_startup bench_startup_empty_window bench_startup_plain_window)
  target_compile_definitions(bench_startup PRIVATE
                             STARTUP_EMPTY_WINDOW="$<TARGET_FILE:bench_startup_empty_window>"
                             STARTUP_PLAIN_WINDOW="$<TARGET_FILE:bench_startup_plain_window>")
endif()
