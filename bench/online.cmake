# The LoTW and eQSL exports of a log with 50,000 waiting QSOs: the file written whole, then the
# QSOs marked in one transaction.
talvor_bench(bench_online SOURCES ${CMAKE_CURRENT_LIST_DIR}/OnlineBench.cpp DEPS talvor_windows)
