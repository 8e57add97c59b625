# The Cabrillo import of 5,000 lines against the ADIF import of the same QSOs and the main window's
# import of the same QSOs as the sibling program's QSO list (its run, without its window), each into
# a new log on the disk (the country data file built at build time resolves the calls).
talvor_bench(bench_cabrillo SOURCES ${CMAKE_CURRENT_LIST_DIR}/CabrilloBench.cpp
             ${CMAKE_SOURCE_DIR}/logbook/app/QSOListImportRun.cpp DEPS talvor_imports Qt6::Core)
if(TARGET bench_cabrillo)
  target_compile_definitions(bench_cabrillo PRIVATE BENCH_DATA_DIR="${CMAKE_BINARY_DIR}/bench-data" CABRILLO_BENCH_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_cabrillo country_data)
endif()
