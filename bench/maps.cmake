# The distance and sun-time table over the shipped 403 entities with 300 area rows: a full build
# with the list filled, and the gray-line narrowing of the full table.
talvor_bench(bench_maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/MapsBench.cpp DEPS talvor_windows)
if(TARGET bench_maps)
  target_compile_definitions(bench_maps PRIVATE MAPS_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_maps country_data)
endif()
