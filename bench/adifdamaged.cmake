# ADIF: one record that never ends while its values hold "<eor>" as text, read beside a well-formed
# log of the same size, at two sizes.
talvor_bench(bench_adifdamaged SOURCES ${CMAKE_CURRENT_LIST_DIR}/AdifDamagedBench.cpp DEPS talvor_formats Qt6::Core)
if(TARGET bench_adifdamaged)
  target_include_directories(bench_adifdamaged PRIVATE ${CMAKE_SOURCE_DIR}/logbook/formats/tests)
endif()
