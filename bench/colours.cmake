# The colour-scheme editor: creating and opening it (budget 150 ms), and the full preview refresh
# with the list's repaint (budget 10 ms).
talvor_bench(bench_colours SOURCES ${CMAKE_CURRENT_LIST_DIR}/ColoursBench.cpp DEPS talvor_windows Qt6::Test)
