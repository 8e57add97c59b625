# The cluster terminal's reader: node text assembled into lines and routed, the spot analysis off.
talvor_bench(bench_cluster SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClusterBench.cpp DEPS talvor_cluster_core Qt6::Core)
