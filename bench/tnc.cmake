# The packet-radio terminal: 10 MB of monitor text through its line reader in chunks of 1 to
# 65,536 bytes (budget 0.5 s), and one 536-byte read shown in the full Monitor area (budget 5 ms).
talvor_bench(bench_tnc SOURCES ${CMAKE_CURRENT_LIST_DIR}/TncBench.cpp DEPS talvor_windows)
