# ADIF: writing and reading a 100,000-QSO file through the streaming writer and reader.
talvor_bench(bench_adif SOURCES ${CMAKE_CURRENT_LIST_DIR}/AdifBench.cpp DEPS talvor_formats Qt6::Core)
if(TARGET bench_adif)
  # The QSO generator and the small country list are shared with the module's tests.
  target_include_directories(bench_adif PRIVATE ${CMAKE_SOURCE_DIR}/logbook/formats/tests)
endif()
