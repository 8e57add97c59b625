# The band maps with 20,000 spots in the list, 2,000 of them on the shown band: one new spot placed
# and painted on the master and three additional maps, and the lifetime tick.
talvor_bench(bench_bandmap SOURCES ${CMAKE_CURRENT_LIST_DIR}/BandMapBench.cpp DEPS talvor_windows)
