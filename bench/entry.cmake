# The QSO form of the main window on a generated 200,000-QSO log (calls from MASTER.SCP): the call
# analysis of one keystroke and the call check of Tab.
talvor_bench(bench_entry SOURCES ${CMAKE_CURRENT_LIST_DIR}/EntryBench.cpp DEPS talvor_windows)
if(TARGET bench_entry)
  target_compile_definitions(bench_entry PRIVATE ENTRY_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_entry country_data)
endif()
