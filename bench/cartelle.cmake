# The country-list editor on the shipped country data file: filling its lists, the save checks and
# the writing, rebuilding the DX-call exchange lists for a large download, and the ADIF import's
# count of a large file while the window's loop turns.
talvor_bench(bench_cartelle SOURCES ${CMAKE_CURRENT_LIST_DIR}/CartelleBench.cpp DEPS talvor_cartelle_windows)
if(TARGET bench_cartelle)
  target_compile_definitions(bench_cartelle PRIVATE CARTELLE_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_cartelle country_data)
endif()
