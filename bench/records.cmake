# Country resolution, country-table loading and the sun elevation of the world-map shading.
talvor_bench(bench_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/RecordsBench.cpp DEPS talvor_records Qt6::Core)
if(TARGET bench_records)
  target_compile_definitions(bench_records PRIVATE BENCH_DATA_DIR="${CMAKE_BINARY_DIR}/bench-data" RECORDS_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_records country_data)
endif()
