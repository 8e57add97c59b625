# The QSL-manager feed of 30,000 entries imported into its database (with the country checks), and
# the look-up of one call in it, as the call analysis makes it for every call typed.
talvor_bench(bench_qslmanagers SOURCES ${CMAKE_CURRENT_LIST_DIR}/QslManagerBench.cpp DEPS talvor_windows)
