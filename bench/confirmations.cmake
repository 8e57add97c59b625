# The LoTW confirmation window importing a report of 100,000 confirmations with their QSO details
# into a generated log of 100,000 QSOs, in the window's slices, while a 100 ms timer keeps ticking.
talvor_bench(bench_confirmations SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConfirmationsBench.cpp DEPS talvor_windows)
if(TARGET bench_confirmations)
  target_compile_definitions(bench_confirmations PRIVATE BENCH_DATA_DIR="${CMAKE_BINARY_DIR}/bench-data" CONFIRMATIONS_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_confirmations country_data)
endif()
