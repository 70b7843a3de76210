# Build conventions shared by every target.

option(MORVEL_FUZZ "Build the fuzz targets as libFuzzer programs (clang only)" OFF)
option(MORVEL_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# A sanitizer report stops the program: the first report is a failure with its input, never a
# line in a log that the run goes on past.
set(MORVEL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
if(MORVEL_FUZZ)
  # Everything the fuzzers reach is instrumented.
  add_compile_options(${MORVEL_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link)
  add_link_options(${MORVEL_SANITIZER_FLAGS})
elseif(MORVEL_SANITIZE)
  add_compile_options(${MORVEL_SANITIZER_FLAGS})
  add_link_options(${MORVEL_SANITIZER_FLAGS})
endif()

set(MORVEL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter -Wno-format-zero-length)

# morvel_library(<folder> [DEPENDS libs...] [PRIVATE_DEPENDS libs...])
# One static library named morvel_<folder> from every .cpp below <folder>.
function(morvel_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  set(target morvel_${folder})
  string(REPLACE "/" "_" target ${target})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${MORVEL_WARNINGS})
    set(deps)
    foreach(dep ${ARG_DEPENDS})
      list(APPEND deps morvel_${dep})
    endforeach()
    target_link_libraries(${target} PUBLIC ${deps} PRIVATE ${ARG_PRIVATE_DEPENDS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    set(deps)
    foreach(dep ${ARG_DEPENDS})
      list(APPEND deps morvel_${dep})
    endforeach()
    target_link_libraries(${target} INTERFACE ${deps})
  endif()
endfunction()

# morvel_program(<name> <run mode> <application library>)
function(morvel_program name run_mode app_library)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/programs/Main.cpp)
  target_compile_definitions(${name} PRIVATE MORVEL_RUN_MODE=${run_mode})
  target_compile_options(${name} PRIVATE ${MORVEL_WARNINGS})
  target_link_libraries(${name} PRIVATE morvel_${app_library})
endfunction()

# morvel_test_suite(<folder> [DEPENDS libs...] [ENVIRONMENT vars...])
# One GoogleTest program from every .cpp in tests/<folder> and its subfolders (which follow the
# subsystems' own); CTest sees each case, labelled <folder>. The suite's shared test headers sit
# at the top of its folder.
function(morvel_test_suite folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;ENVIRONMENT" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target tests_${folder})
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/${folder})
  target_compile_options(${target} PRIVATE ${MORVEL_WARNINGS})
  set(deps)
  foreach(dep ${ARG_DEPENDS})
    list(APPEND deps morvel_${dep})
  endforeach()
  target_link_libraries(${target} PRIVATE ${deps} morvel_testsupport GTest::gtest GTest::gmock)
  # The suite's environment is set by the program itself (tests/support/TestMain.cpp): a list
  # handed to gtest_discover_tests as a test property loses every variable after the first.
  set(environment_source ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cpp)
  set(entries "")
  foreach(variable ${ARG_ENVIRONMENT})
    string(APPEND entries "    \"${variable}\",\n")
  endforeach()
  file(CONFIGURE OUTPUT ${environment_source} CONTENT
       "// Made by morvel_test_suite: the environment every test of ${target} runs in.\nextern const char* const kTestEnvironment[] = {\n${entries}    nullptr,\n};\n")
  target_sources(${target} PRIVATE ${environment_source})
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 LABELS ${folder})
endfunction()

# morvel_tool(<name> DEPENDS libs... [LIBRARIES outside libraries...]): a command-line program
# from tools/<name>/*.cpp. Nothing is built until the folder has sources.
function(morvel_tool name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBRARIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${MORVEL_WARNINGS})
  set(deps)
  foreach(dep ${ARG_DEPENDS})
    list(APPEND deps morvel_${dep})
  endforeach()
  target_link_libraries(${name} PRIVATE ${deps} ${ARG_LIBRARIES})
endfunction()

# morvel_fuzz_target(<name> DEPENDS libs...): tests/fuzz/<name>.cpp defines LLVMFuzzerTestOneInput.
# With MORVEL_FUZZ (a clang build, scripts/fuzz) it becomes a libFuzzer program with ASan and
# UBSan; otherwise it replays its corpus tests/fuzz/corpus/<name>/ as an ordinary test.
function(morvel_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(source ${CMAKE_SOURCE_DIR}/tests/fuzz/${name}.cpp)
  if(NOT EXISTS ${source})
    return()
  endif()
  set(deps)
  foreach(dep ${ARG_DEPENDS})
    list(APPEND deps morvel_${dep})
  endforeach()
  if(MORVEL_FUZZ)
    add_executable(fuzz_${name} ${source})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(fuzz_${name} ${source} ${CMAKE_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
    add_test(NAME fuzz.${name}.corpus
             COMMAND fuzz_${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
    set_tests_properties(fuzz.${name}.corpus PROPERTIES LABELS fuzz)
  endif()
  target_link_libraries(fuzz_${name} PRIVATE ${deps})
endfunction()
