# Helpers every folder uses, so libraries, tests and benchmarks are declared the same way.

# talvor_library(NAME SOURCES ... DEPS ...): one static library per folder.
function(talvor_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# A test or picture program of the logbook's windows also links the main window's test kit
# (logbook/app/tests/kit), which builds the window so that its tests need not include it.
function(talvor_link_window_kit name)
  if("talvor_windows" IN_LIST ARGN)
    target_link_libraries(${name} PRIVATE talvor_mainwindow_kit)
  endif()
endfunction()

# talvor_test(NAME SOURCES ... DEPS ... [GUI]): a GoogleTest executable run by ctest, headless.
# The shared main (testing/TestMain.cpp) gives each run private XDG folders; every test program links
# the shared peers and drivers (talvor_testing).
function(talvor_test name)
  if(NOT TALVOR_TESTS)
    return()
  endif()
  # KEYRING: the program's tests read and write the fixed items of the one session keyring
  # (look-up and mail passwords), so they never run beside another KEYRING program's tests.
  cmake_parse_arguments(A "GUI;KEYRING" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  talvor_link_window_kit(${name} ${A_DEPS})
  if(A_GUI)
    target_link_libraries(${name} PRIVATE ${A_DEPS} talvor_testing talvor_testmain_gui)
  else()
    target_link_libraries(${name} PRIVATE ${A_DEPS} talvor_testing talvor_testmain)
  endif()
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set(lock)
  if(A_KEYRING)
    set(lock RESOURCE_LOCK keyring)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${A_TIMEOUT} ${lock})
endfunction()

# talvor_bench(NAME SOURCES ... DEPS ...): a Google Benchmark program, built with TALVOR_BENCH.
function(talvor_bench name)
  if(NOT TALVOR_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE TALVOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# talvor_data(FILES ...): ship data files in share/talvor (build tree and installation).
function(talvor_data)
  foreach(f IN LISTS ARGN)
    get_filename_component(n ${f} NAME)
    configure_file(${f} ${TALVOR_SHARE_DIR}/${n} COPYONLY)
    install(FILES ${f} DESTINATION share/talvor)
  endforeach()
endfunction()


# talvor_window_sources(FILES ...): a window folder's sources, each named, into talvor_windows.
function(talvor_window_sources)
  foreach(f IN LISTS ARGN)
    target_sources(talvor_windows PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
endfunction()

# talvor_screenshot(NAME SOURCE file PICTURE png DEPS ...): a program that draws a program's windows
# and the target that runs it on a virtual display, writing PICTURE in the build folder (and the
# pictures it puts beside it). `make screenshot` runs every such target.
function(talvor_screenshot name)
  cmake_parse_arguments(A "" "SOURCE;PICTURE" "DEPS;NEEDS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCE})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  talvor_link_window_kit(${name} ${A_DEPS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/testing)
  add_custom_target(${name}_pictures
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}> ${CMAKE_BINARY_DIR}/${A_PICTURE}
    DEPENDS ${name} ${A_NEEDS}
    COMMENT "Window pictures: ${CMAKE_BINARY_DIR}/${A_PICTURE}"
    VERBATIM)
  add_dependencies(screenshot ${name}_pictures)
endfunction()

# talvor_module(NAME SOURCES ... DEPS ... FOR target): a module the programs load at its first use
# (common/platform/ModuleLoader.h), lib<NAME>.so beside the programs. It links the libraries of
# DEPS alone, none of ours, and leaves nothing unresolved for the program to give; every program,
# test and bench that holds FOR finds it beside it.
function(talvor_module name)
  cmake_parse_arguments(A "" "FOR" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_target_properties(${name} PROPERTIES
    AUTOMOC ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # clang's sanitizers leave their runtime to the program, so only without them is every symbol
  # required here.
  if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (TALVOR_SANITIZE OR TALVOR_FUZZ)))
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  add_dependencies(${A_FOR} ${name})
  install(TARGETS ${name} LIBRARY DESTINATION bin)
endfunction()
