# The splitter bar: a drag step with 40 attached controls and a nested bar, and five bars finding
# their places after a window resize.
talvor_bench(bench_splitter SOURCES ${CMAKE_CURRENT_LIST_DIR}/SplitterBench.cpp DEPS talvor_widgets Qt6::Test)
