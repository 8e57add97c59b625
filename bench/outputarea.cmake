# The capped output areas: one spot line into a full 5,000-line terminal and DX text view.
talvor_bench(bench_outputarea SOURCES ${CMAKE_CURRENT_LIST_DIR}/OutputAreaBench.cpp DEPS talvor_ui Qt6::Widgets)
