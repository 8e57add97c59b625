# The DXCC statistics window on a generated 1,000,000-QSO log whose cache holds 340 countries:
# opening with its count, and a recount.
talvor_bench(bench_dxcclist SOURCES ${CMAKE_CURRENT_LIST_DIR}/DXCCListBench.cpp DEPS talvor_windows)
if(TARGET bench_dxcclist)
  target_compile_definitions(bench_dxcclist PRIVATE DXCCLIST_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_dxcclist country_data)
endif()
