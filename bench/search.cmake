# The log search on a generated log of 1,000,000 QSOs: every QSO until the result list shows its first
# rows, sorted by call and read whole, the "Call is" search against SQLite alone and the shell, each
# DXCC kind, and a send-again command on 10,000 rows.
talvor_bench(bench_search SOURCES ${CMAKE_CURRENT_LIST_DIR}/SearchBench.cpp DEPS talvor_windows)
if(TARGET bench_search)
  target_compile_definitions(bench_search PRIVATE SEARCH_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_search country_data)
endif()
