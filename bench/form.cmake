# The main window's form and menu bar built as the start builds them, in a running application.
talvor_bench(bench_form SOURCES ${CMAKE_CURRENT_LIST_DIR}/FormBench.cpp DEPS talvor_windows)
