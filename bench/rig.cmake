# Transceiver reply framing: mixed replies of the text, CI-V and Yaesu families in read-sized pieces.
talvor_bench(bench_rig SOURCES ${CMAKE_CURRENT_LIST_DIR}/RigBench.cpp DEPS talvor_rig_core Qt6::Core)
