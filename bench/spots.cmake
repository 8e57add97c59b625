# The spot analysis of DX spot lines (skimmer and human spots from MASTER.SCP calls) with the worked
# status from a generated 100,000-QSO log, its output pieces, list rows and band-map entries kept.
talvor_bench(bench_spots SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpotsBench.cpp DEPS talvor_cluster_core Qt6::Core)
if(TARGET bench_spots)
  target_compile_definitions(bench_spots PRIVATE SPOTS_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_spots country_data)
endif()
