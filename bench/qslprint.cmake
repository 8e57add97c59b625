# The paper QSL printing on a generated 100,000-QSO log with 20,000 due: queue to labels, 2,000
# labels to PDF, 20,000 marks.
talvor_bench(bench_qslprint SOURCES ${CMAKE_CURRENT_LIST_DIR}/QslPrintBench.cpp DEPS talvor_windows)
if(TARGET bench_qslprint)
  target_compile_definitions(bench_qslprint PRIVATE BENCH_DATA_DIR="${CMAKE_BINARY_DIR}/bench-data" QSLPRINT_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_qslprint country_data)
endif()
