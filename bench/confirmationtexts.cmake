# The large texts of the confirmation windows: each step from the bytes to the records timed, the
# result list's end steps, and the windows' time to their first rows (a file given, a download's
# answer) with the worst lateness of a timer meanwhile. The local web server comes from testing/ (a bench build has no test library).
talvor_bench(bench_confirmationtexts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConfirmationTextsBench.cpp ${CMAKE_SOURCE_DIR}/testing/LocalHttpServer.cpp
          ${CMAKE_SOURCE_DIR}/testing/TestCa.cpp
  DEPS talvor_windows Qt6::Network Qt6::Test)
if(TARGET bench_confirmationtexts)
  target_compile_definitions(bench_confirmationtexts PRIVATE CONFIRMATION_TEXTS_SHARE_DIR="${TALVOR_SHARE_DIR}")
  add_dependencies(bench_confirmationtexts country_data)
endif()
