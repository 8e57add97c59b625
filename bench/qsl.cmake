# The label designer: one repaint of the sample label, a 6 × 15 sheet preview, and the template
# lists over a folder of 200 templates.
talvor_bench(bench_qsl SOURCES ${CMAKE_CURRENT_LIST_DIR}/QslBench.cpp DEPS talvor_windows)
