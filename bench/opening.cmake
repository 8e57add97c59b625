# A cold opening of a generated log of 100,000 QSOs and (BIG=1) a million, with its status index and
# while the index is built: the log's pages out of the page cache before each opening.
talvor_bench(bench_opening SOURCES ${CMAKE_CURRENT_LIST_DIR}/OpeningBench.cpp DEPS talvor_windows)
if(TARGET bench_opening)
  target_compile_definitions(bench_opening PRIVATE BENCH_DATA_DIR="${CMAKE_BINARY_DIR}/bench-data"
                                                   OPENING_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_opening country_data)
endif()
