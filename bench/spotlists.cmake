# The spot lists' row operations: a spot into lists of 20,000 rows with a sort column, the age
# refresh of 20,000 rows and a call's spot history over 200,000 recorded spots.
talvor_bench(bench_spotlists SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpotListsBench.cpp DEPS talvor_cluster_core Qt6::Core)
