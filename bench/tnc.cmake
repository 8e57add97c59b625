# The packet-radio terminal: 10 MB of monitor text through its line reader in chunks of 1 to
# 65,536 bytes (budget 0.5 s), one 536-byte read shown in the full Monitor area (budget 5 ms), and
# the longest wait of the event loop while the first spots from a TNC on a pty open the DX spot
# window and the band map (goal 100 ms).
talvor_bench(bench_tnc SOURCES ${CMAKE_CURRENT_LIST_DIR}/TncBench.cpp
             ${CMAKE_SOURCE_DIR}/testing/FakeTnc.cpp ${CMAKE_SOURCE_DIR}/testing/FakeTnc.h
             ${CMAKE_SOURCE_DIR}/testing/PtyPair.cpp ${CMAKE_SOURCE_DIR}/testing/PtyPair_Speed.cpp
             ${CMAKE_SOURCE_DIR}/testing/PtyPair.h
             ${CMAKE_SOURCE_DIR}/testing/TelnetNode.cpp ${CMAKE_SOURCE_DIR}/testing/TelnetNode.h
             DEPS talvor_windows Qt6::Test)
if(TARGET bench_tnc)
  set_target_properties(bench_tnc PROPERTIES AUTOMOC ON)
  target_compile_definitions(bench_tnc PRIVATE TNC_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_tnc country_data)
endif()
