# The award windows' fills on a generated 1,000,000-QSO log, and the one-select-per-cell form of
# the zone, state and prefix marks for comparison.
talvor_bench(bench_awards SOURCES ${CMAKE_CURRENT_LIST_DIR}/AwardsBench.cpp
             ${CMAKE_SOURCE_DIR}/logbook/search/AwardWindows_Register.cpp DEPS talvor_windows)
if(TARGET bench_awards)
  target_compile_definitions(bench_awards PRIVATE AWARDS_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_awards country_data)
endif()
