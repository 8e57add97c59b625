# The main window's log list on a generated log of 100,000 QSOs: "Show all QSOs" into the list's
# model, and scrolling the filled list.
talvor_bench(bench_save SOURCES ${CMAKE_CURRENT_LIST_DIR}/SaveBench.cpp DEPS talvor_windows)
if(TARGET bench_save)
  target_compile_definitions(bench_save PRIVATE BENCH_DATA_DIR="${CMAKE_BINARY_DIR}/bench-data" SAVE_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_save country_data)
endif()
