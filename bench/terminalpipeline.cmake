# The cluster terminal as a whole: 10,000 spot lines at 1,000 a second from a node on 127.0.0.1
# through the reader, the analysis, the lists, the text views and the band map.
talvor_bench(bench_terminalpipeline SOURCES ${CMAKE_CURRENT_LIST_DIR}/TerminalPipelineBench.cpp
             ${CMAKE_SOURCE_DIR}/testing/TelnetNode.cpp ${CMAKE_SOURCE_DIR}/testing/TelnetNode.h
             DEPS talvor_windows Qt6::Test)
if(TARGET bench_terminalpipeline)
  set_target_properties(bench_terminalpipeline PROPERTIES AUTOMOC ON)
  target_compile_definitions(bench_terminalpipeline PRIVATE PIPELINE_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_terminalpipeline country_data)
endif()
