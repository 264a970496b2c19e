# One library per folder: every .cpp directly in the folder is a source
# (a folder without any is a library of headers),
# every .cpp in its tests/ folder goes into one GoogleTest program.
# APP_TEST_TITLE gives that program the shared main which starts the
# application object under that title (Qt tests need one), and the helpers
# that answer the toolkit's own dialogs as a user does. SPLIT_SUITES names
# suites whose tests CTest runs one by one (see torvane_test_groups).
function(torvane_library name)
  cmake_parse_arguments(ARG "" "APP_TEST_TITLE" "DEPS;TEST_DEPS;SPLIT_SUITES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    # A folder of headers only: what links it gets the include path.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  torvane_tests(${name}_tests APP_TEST_TITLE "${ARG_APP_TEST_TITLE}" DEPS ${name} ${ARG_TEST_DEPS}
    SPLIT_SUITES ${ARG_SPLIT_SUITES})
endfunction()

# A target whose own sources a sanitizer build compiles as the tests' own
# (TORVANE_SANITIZE_TEST_CODEGEN): code that build never runs for its speed,
# tests and benchmarks and what only they use.
function(torvane_compile_as_tests target)
  if(TORVANE_SANITIZE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE ${TORVANE_SANITIZE_TEST_CODEGEN})
  endif()
endfunction()

# The GoogleTest program <name> of every .cpp in the current folder's tests/
# folder (none: no program), linked with DEPS; APP_TEST_TITLE and
# SPLIT_SUITES as above.
function(torvane_tests name)
  cmake_parse_arguments(ARG "" "APP_TEST_TITLE" "DEPS;SPLIT_SUITES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT tests)
    return()
  endif()
  torvane_test_batches(${name} "${tests}" batches)
  add_executable(${name} ${batches})
  set(batched ${tests})
  list(REMOVE_ITEM batched ${batches})
  if(batched)
    # The sources themselves are listed for editors; they compile in batches.
    target_sources(${name} PRIVATE ${batched})
    set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  # A test folder may bring its own main (Qt tests need an application object).
  file(GLOB own_main CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/main.cpp)
  if(ARG_APP_TEST_TITLE)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/ui/testing/app_test_main.cpp
                                   ${PROJECT_SOURCE_DIR}/platform/ui/testing/font_dialog_user.cpp)
    target_compile_definitions(${name} PRIVATE "TORVANE_TEST_TITLE=\"${ARG_APP_TEST_TITLE}\"")
  elseif(NOT own_main)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  torvane_compile_as_tests(${name})
  # The environment goes in through env(1) as the tests' launcher: a list
  # of several variables does not survive test discovery's properties, and
  # discovery itself (which starts the program) needs them too.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;QT_QPA_PLATFORM=offscreen;TORVANE_BIN=${PROJECT_BINARY_DIR}/bin;TORVANE_SOURCE=${PROJECT_SOURCE_DIR}")
  torvane_test_groups(${name} ${CMAKE_CURRENT_SOURCE_DIR}/tests SPLIT_SUITES ${ARG_SPLIT_SUITES})
endfunction()

# A test source is mostly the headers it parses (GoogleTest, the standard
# library, the code under test); compiled a few together, each header is
# parsed once for all of them, and a cold build takes a quarter less time.
# The sources of one test program therefore give their file-local helpers
# names of their own. Each batch is a file of our own that includes its
# sources by their path in the source tree (CMake's unity files name them
# by absolute path): a batch reads the same in every clone, so a second
# clone finds it in the compiler cache. Sets <out> to the batch files, or
# to the sources themselves when TORVANE_TEST_UNITY_BATCH is 1.
#   torvane_test_batches(<program> <sources> <out>)
function(torvane_test_batches name sources out)
  set(size ${TORVANE_TEST_UNITY_BATCH})
  if(NOT size GREATER 1)
    set(${out} ${sources} PARENT_SCOPE)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches)
  set(batches "")
  set(text "")
  set(in_batch 0)
  # A source that replaces the global operator new and delete (to count a
  # program's allocations) compiles alone: in a batch the tests beside it
  # would see the replacements inlined, new as malloc and delete as free.
  set(alone "")
  foreach(source IN LISTS sources)
    file(STRINGS ${source} replaces REGEX "^void\\* operator new\\(")
    if(replaces)
      list(APPEND alone ${source})
    endif()
  endforeach()
  if(alone)
    list(REMOVE_ITEM sources ${alone})
  endif()
  list(LENGTH sources left)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    string(APPEND text "#include \"${relative}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    math(EXPR left "${left} - 1")
    if(in_batch EQUAL size OR left EQUAL 0)
      list(LENGTH batches index)
      set(batch ${dir}/batch_${index}.cpp)
      # Written only when it changes, so that a new configure rebuilds nothing.
      file(CONFIGURE OUTPUT ${batch} CONTENT "${text}" @ONLY)
      list(APPEND batches ${batch})
      set(text "")
      set(in_batch 0)
    endif()
  endforeach()
  set(${out} ${batches} ${alone} PARENT_SCOPE)
endfunction()

# Lets the test program <target> find the source tree (examples, fixtures)
# from its own place in the build, in whatever folder it is started: CTest
# starts it in its tests/ folder and says where the source is, a developer
# may list or run it from anywhere. The path is relative to the folder of the
# test programs, so that builds in different checkouts compile alike.
function(torvane_tests_find_source target)
  file(RELATIVE_PATH from_tests ${PROJECT_BINARY_DIR}/tests ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE "TORVANE_SOURCE_FROM_TESTS=\"${from_tests}\"")
endfunction()

# Hands a GoogleTest program to CTest as one test per suite (see
# TestGroups.cmake). The suites are listed as part of the build, once the
# program is linked; CTest lists them itself if the list is missing or old.
# A suite named in SPLIT_SUITES is handed over as one test per test
# (<program>/<Suite>.<Test>): a suite of long tests, each starting programs
# or reading large files, which run side by side rather than one after
# another in a single CTest test that ends the run alone.
#   torvane_test_groups(<target> <workdir> [SPLIT_SUITES <suite>...])
function(torvane_test_groups target workdir)
  cmake_parse_arguments(ARG "" "" "SPLIT_SUITES" ${ARGN})
  set(stem ${CMAKE_CURRENT_BINARY_DIR}/${target})
  file(GENERATE OUTPUT ${stem}_ctest.cmake CONTENT
"set(torvane_program [==[$<TARGET_FILE:${target}>]==])
set(torvane_launcher [==[$<TARGET_PROPERTY:${target},CROSSCOMPILING_EMULATOR>]==])
set(torvane_workdir [==[${workdir}]==])
set(torvane_groups [==[${stem}_groups.cmake]==])
set(torvane_prefix [==[${target}]==])
set(torvane_split_suites [==[${ARG_SPLIT_SUITES}]==])
set(torvane_test_timeout [==[${TORVANE_TEST_TIMEOUT}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/TestGroups.cmake]==])
")
  add_custom_command(OUTPUT ${stem}_groups.cmake
    COMMAND ${CMAKE_COMMAND} -Dtorvane_list_only=ON -P ${stem}_ctest.cmake
    DEPENDS ${target} ${stem}_ctest.cmake ${PROJECT_SOURCE_DIR}/cmake/TestGroups.cmake
    COMMENT "Listing the test suites of ${target}"
    VERBATIM)
  add_custom_target(${target}_suites ALL DEPENDS ${stem}_groups.cmake)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${stem}_ctest.cmake)
endfunction()

# A libFuzzer target. With TORVANE_FUZZ it is a real fuzzer (clang);
# otherwise the same entry point is linked with a small driver that replays
# the regression corpus, and that replay runs as an ordinary test. SECONDS is
# how long tools/fuzz lets it fuzz unless told otherwise.
function(torvane_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;SECONDS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  if(TORVANE_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME ${name}.corpus COMMAND ${name} ${ARG_CORPUS})
    set_tests_properties(${name}.corpus PROPERTIES TIMEOUT ${TORVANE_TEST_TIMEOUT})
  endif()
endfunction()

# A Google Benchmark program; CI runs each once, briefly, as a smoke run.
# SMOKE_PARTS names benchmark filters whose cases each run as a smoke run of
# their own, beside one for the rest: a program whose cases make and check
# large pictures then spreads over the cores instead of running last alone.
function(torvane_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SMOKE_PARTS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  # A sanitizer build compiles the benchmarks (so that clang sees them) but
  # runs none: their figures would mean nothing there, so their own sources
  # compile as the tests' do.
  if(TORVANE_SANITIZE)
    torvane_compile_as_tests(${name})
    return()
  endif()
  # One iteration of each benchmark, its function called once: with any
  # minimum time, Google Benchmark calls a benchmark whose iteration is
  # quicker than that again with more iterations, making and checking its
  # pictures (hundreds of megabytes, for some) each time anew.
  set(once --benchmark_min_time=0)
  set(smoke_tests ${name}.smoke)
  if(ARG_SMOKE_PARTS)
    list(JOIN ARG_SMOKE_PARTS "|" parts)
    add_test(NAME ${name}.smoke COMMAND ${name} ${once} "--benchmark_filter=-${parts}")
    set(index 0)
    foreach(part IN LISTS ARG_SMOKE_PARTS)
      math(EXPR index "${index} + 1")
      add_test(NAME ${name}.smoke.${index} COMMAND ${name} ${once} "--benchmark_filter=${part}")
      list(APPEND smoke_tests ${name}.smoke.${index})
    endforeach()
  else()
    add_test(NAME ${name}.smoke COMMAND ${name} ${once})
  endif()
  # A benchmark whose answer check fails skips its timing with an error,
  # which Google Benchmark reports but does not count in its exit status.
  # TORVANE_BENCH_SMOKE makes the fixtures whose size only sets the time
  # smaller (bench/smoke_run.h); a run by hand keeps their real sizes.
  # Each is counted as two of CTest's slots: a smoke run encodes and decodes
  # whole photographs, and eight of them side by side share the machine's
  # memory bandwidth and caches, each then taking twice the time it takes
  # alone.
  set_tests_properties(${smoke_tests} PROPERTIES LABELS bench PROCESSORS 2
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TORVANE_BENCH_SMOKE=1"
    FAIL_REGULAR_EXPRESSION "ERROR OCCURRED" TIMEOUT ${TORVANE_TEST_TIMEOUT})
endfunction()

# A test program that starts built programs: building it builds them too.
# The programs are a dependency of its link, not of the target as a whole,
# so its sources compile while the programs are still being built.
#   torvane_test_programs(<test program> <program>...)
function(torvane_test_programs test)
  if(NOT TARGET ${test})
    return()
  endif()
  foreach(program ${ARGN})
    set_property(TARGET ${test} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${program}>)
  endforeach()
endfunction()

# Every test's own time limit: a loaded machine meets it (the longest test
# takes under a minute near idle, a few under the sanitizers at a load of
# 40), and a test that hangs reaches it well before CI's limit of the whole
# run. The waits in the tests give up a minute before it
# (platform/ui/testing/pump_until.h), so they say what they waited for.
# Every add_test gives its test this limit; tools/tests/test_limits_test.sh
# fails on a test without one.
set(TORVANE_TEST_TIMEOUT 300 CACHE STRING "Each test's time limit, in seconds")

