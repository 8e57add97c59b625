# The Club Log full upload of a generated log of 100,000 QSOs: the preparation of every record in
# the window's turns and the upload body built on the worker, while a 100 ms timer keeps ticking.
talvor_bench(bench_clublog SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClublogBench.cpp DEPS talvor_windows)
if(TARGET bench_clublog)
  target_compile_definitions(bench_clublog PRIVATE BENCH_DATA_DIR="${CMAKE_BINARY_DIR}/bench-data" CLUBLOG_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_clublog country_data)
endif()
