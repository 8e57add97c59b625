# The ADIF import end to end on a log of 100,000 QSOs (the country data file built at build time
# resolves the calls).
talvor_bench(bench_imports SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImportBench.cpp DEPS talvor_imports Qt6::Core)
if(TARGET bench_imports)
  target_compile_definitions(bench_imports PRIVATE BENCH_DATA_DIR="${CMAKE_BINARY_DIR}/bench-data" IMPORT_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_imports country_data)
endif()
