# The cluster at contest rates: ten thousand different stations, offered at 2,000 and 5,000 spots a
# second once the views are full, through the whole terminal.
talvor_bench(bench_clustercontest SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClusterContestBench.cpp
             ${CMAKE_SOURCE_DIR}/testing/TelnetNode.cpp ${CMAKE_SOURCE_DIR}/testing/TelnetNode.h
             DEPS talvor_windows Qt6::Test)
if(TARGET bench_clustercontest)
  set_target_properties(bench_clustercontest PROPERTIES AUTOMOC ON)
  target_compile_definitions(bench_clustercontest PRIVATE CONTEST_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_clustercontest country_data)
endif()
