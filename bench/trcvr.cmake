# Transceiver reply decoding: framed replies of every family decoded as the transceiver module
# reads them; the floor is 20,000 replies a second on one core.
talvor_bench(bench_trcvr SOURCES ${CMAKE_CURRENT_LIST_DIR}/TrcvrBench.cpp DEPS talvor_rig_core Qt6::Core)
