# The keyer router: its reader on 1 MB of framed keyer input, and the latency of a transceiver
# byte from the keyer's pty to a peer on the logbook's link at 5,000 bytes a second.
talvor_bench(bench_pontaleur SOURCES ${CMAKE_CURRENT_LIST_DIR}/PontaleurBench.cpp DEPS talvor_pontaleur_windows)
