# The log database on a generated log of 100,000 QSOs (the country data file built at build time
# gives the QSOs their countries).
talvor_bench(bench_db SOURCES ${CMAKE_CURRENT_LIST_DIR}/DbBench.cpp DEPS talvor_db Qt6::Core)
if(TARGET bench_db)
  target_compile_definitions(bench_db PRIVATE BENCH_DATA_DIR="${CMAKE_BINARY_DIR}/bench-data" DB_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_db country_data)
endif()
