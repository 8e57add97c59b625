# The search result's exports: 1,000,000 listed rows to CSV, fixed width and ADIF files, and
# 100,000 rows of a generated log to a new log file.
talvor_bench(bench_searchexport SOURCES ${CMAKE_CURRENT_LIST_DIR}/SearchExportBench.cpp DEPS talvor_windows)
if(TARGET bench_searchexport)
  target_compile_definitions(bench_searchexport PRIVATE SEARCH_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_searchexport country_data)
endif()
