# The spot database: saving spots, the manager hints on a store of 1,000,000 spots, the saved-spots
# window's simple view of 100,000 spots and the deletion of 10,000 selected rows.
talvor_bench(bench_spotdb SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpotDbBench.cpp DEPS talvor_windows)
