# The few kinds of target that the project has.

# Parsing the standard headers is most of the work for our small files, so it is done once.
set(VELAFON_COMMON_HEADERS
  <algorithm> <array> <atomic> <chrono> <deque> <functional> <list> <map> <memory> <mutex>
  <optional> <span> <string> <string_view> <unordered_map> <variant> <vector>)

function(_velafon_header_set target)
  set(empty ${PROJECT_BINARY_DIR}/empty.cpp)
  file(CONFIGURE OUTPUT ${empty} CONTENT "")
  add_library(${target} OBJECT ${empty})
  target_precompile_headers(${target} PRIVATE ${ARGN})
endfunction()

_velafon_header_set(common_headers ${VELAFON_COMMON_HEADERS})

function(_velafon_glob variable)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ARGN})
  set(${variable} ${files} PARENT_SCOPE)
endfunction()

# velafon_library(NAME [SOURCES file...] [DEPENDS target...] [PRIVATE target...] [HEADERS set])
#
# A static library; by default of every source below the current folder.
function(velafon_library name)
  cmake_parse_arguments(ARG "" "HEADERS" "SOURCES;DEPENDS;PRIVATE" ${ARGN})
  if(NOT ARG_SOURCES)
    _velafon_glob(ARG_SOURCES *.cpp)
  endif()
  if(NOT ARG_HEADERS)
    set(ARG_HEADERS common_headers)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE})
  target_precompile_headers(${name} REUSE_FROM ${ARG_HEADERS})
endfunction()

# velafon_embed(TARGET FUNCTION FILE)
#
# Compiles FILE into TARGET as `ByteView velafon::FUNCTION()`, which the target's own header
# declares.
function(velafon_embed target function file)
  cmake_path(ABSOLUTE_PATH file)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/embedded/${function}.cpp)
  set(script ${PROJECT_SOURCE_DIR}/cmake/embed.cmake)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${source} -DFUNCTION=${function} -P ${script}
    DEPENDS ${file} ${script})
  target_sources(${target} PRIVATE ${source})
endfunction()

# velafon_test_library(NAME [WIDGETS] [SOURCES file...] [DEPENDS target...])
#
# Fixtures and scripted peers that several test programs share. Unlike the test programs, they
# are optimised (see tests/CMakeLists.txt).
function(velafon_test_library name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;DEPENDS" ${ARGN})
  set(headers test_support_headers)
  if(ARG_WIDGETS)
    set(headers qt_test_support_headers)
  endif()
  velafon_library(${name}
    SOURCES ${ARG_SOURCES} DEPENDS GTest::gmock ${ARG_DEPENDS} HEADERS ${headers})
  set_target_properties(${name} PROPERTIES VELAFON_SUPPORT ON)
endfunction()

# velafon_tests(LABEL [THREADED] [WIDGETS] [SOURCES file...] [DEPENDS target...])
#
# The test program LABEL_tests; by default of every *_test.cpp below the current folder. Each test
# runs in a process of its own. THREADED ones are also run under ThreadSanitizer. WIDGETS ones get
# Qt and tests/app/support.
function(velafon_tests label)
  cmake_parse_arguments(ARG "THREADED;WIDGETS" "" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_SOURCES)
    _velafon_glob(ARG_SOURCES *_test.cpp)
  endif()
  string(REPLACE "-" "_" target ${label}_tests)
  _velafon_test_program(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE test_main ${ARG_DEPENDS})
  if(ARG_WIDGETS)
    target_link_libraries(${target} PRIVATE widget_support)
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM qt_test_headers)
    add_dependencies(${target} qt_test_headers)
  endif()
  if(ARG_THREADED)
    add_dependencies(threaded_tests ${target})
  endif()
  if(ARG_THREADED OR NOT VELAFON_SANITIZERS STREQUAL "thread")
    gtest_discover_tests(${target} TEST_PREFIX ${label}. DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS ${label} TIMEOUT 180)
  endif()
endfunction()

# velafon_fuzzer(NAME [DEPENDS target...])
#
# The fuzz target fuzz_NAME from NAME.cpp. Without libFuzzer it is a test that replays seeds/NAME/.
function(velafon_fuzzer name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  _velafon_test_program(fuzz_${name} ${name}.cpp $<TARGET_OBJECTS:fuzz_initialize>)
  target_link_libraries(fuzz_${name} PRIVATE test_support ${ARG_DEPENDS})
  if(VELAFON_LIBFUZZER)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  elseif(NOT VELAFON_SANITIZERS STREQUAL "thread")
    target_link_libraries(fuzz_${name} PRIVATE fuzz_replay)
    add_test(NAME fuzz.${name} COMMAND fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 180)
  endif()
endfunction()

# velafon_benchmarks(NAME [DEPENDS target...])
#
# The benchmark program NAME_bench from NAME_bench.cpp. Sanitizer builds leave it out.
function(velafon_benchmarks name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  if(NOT VELAFON_SANITIZERS)
    add_executable(${name}_bench ${name}_bench.cpp)
    target_link_libraries(${name}_bench PRIVATE bench_main ${ARG_DEPENDS})
  endif()
endfunction()

function(_velafon_test_program target)
  add_executable(${target} ${ARGN})
  # Compiled like the libraries, so that it can share their precompiled headers.
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${target} PRIVATE -fPIC)
  # Each test starts the program anew, and relocating a sanitized one takes longer than most tests.
  target_link_options(${target} PRIVATE -no-pie)
  target_precompile_headers(${target} REUSE_FROM test_headers)
endfunction()
