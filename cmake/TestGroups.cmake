# One CTest test per test suite of a GoogleTest program.
#
# Starting a sanitized program that brings up the toolkit costs more than
# most single tests take, so CTest starts each program once per suite
# (--gtest_filter=Suite.*) rather than once per test. Suites are still many
# enough to keep every core busy, and a failure still names the suite.
#
# A suite of a few long tests (each starting programs, binding players or
# reading files of hundreds of megabytes) is the other way round: as one
# CTest test it runs them one after another, minutes under the sanitizers,
# and ends the run alone. Such a suite is named in torvane_split_suites and
# handed over test by test (<Suite>.<Test>); each of its tests is counted as
# costlier than any suite, so that they start first, side by side, and the
# short suites fill the cores after them.
#
# Included with these set (torvane_test_groups writes them per program):
#   torvane_program       the test program
#   torvane_launcher      the command that starts it (env and its variables)
#   torvane_workdir       the folder the tests run in
#   torvane_groups        the file of add_test calls kept here
#   torvane_prefix        the test names' prefix (the program's name)
#   torvane_split_suites  the suites handed over test by test
#   torvane_test_timeout  every test's own time limit, in seconds
# The build lists the suites whenever the program is linked (-P with
# torvane_list_only set); CTest includes this file too, lists again only if
# the program is newer than the list (built without its list), then reads
# the tests.

# The test that runs the whole program, as CTest script text.
function(torvane_whole_program out)
  string(CONCAT text
    "add_test([==[${torvane_prefix}]==] ${launcher} [==[${torvane_program}]==])\n"
    "set_tests_properties([==[${torvane_prefix}]==] PROPERTIES WORKING_DIRECTORY [==[${torvane_workdir}]==]"
    " TIMEOUT ${torvane_test_timeout})\n")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(torvane_write_groups)
  # Listing is not a test: leaks of the toolkit at exit are not reported here.
  execute_process(
    COMMAND env ASAN_OPTIONS=detect_leaks=0 ${torvane_launcher} ${torvane_program} --gtest_list_tests
    WORKING_DIRECTORY ${torvane_workdir}
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result
    TIMEOUT 60)
  if(NOT result EQUAL 0)
    # The program cannot list its tests: one test runs it whole, so the
    # failure is reported by CTest with the program's own output.
    torvane_whole_program(text)
    file(WRITE ${torvane_groups} "${text}")
    return()
  endif()
  set(text "")
  # Suites are the unindented lines ("Suite." or "Instance/Suite."); the
  # indented ones are their tests. Comments (type and value parameters)
  # are dropped before the lines are split.
  string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.[ ]*$")
      set(suite ${CMAKE_MATCH_1})
      list(APPEND suites ${suite})
      set(tests_${suite} "")
    elseif(line MATCHES "^  +([^ ]+)" AND DEFINED suite)
      list(APPEND tests_${suite} ${CMAKE_MATCH_1})
    endif()
  endforeach()
  # (list(FIND): CTest reads this file under the old policies, without IN_LIST.)
  foreach(split IN LISTS torvane_split_suites)
    list(FIND suites "${split}" at)
    if(at EQUAL -1)
      message(WARNING "${torvane_prefix} has no test suite ${split} to run test by test")
    endif()
  endforeach()
  # Larger suites start first while there is no record of earlier runs.
  foreach(suite IN LISTS suites)
    list(LENGTH tests_${suite} cost)
    list(FIND torvane_split_suites "${suite}" split)
    if(NOT split EQUAL -1)
      set(filters ${tests_${suite}})
      list(TRANSFORM filters PREPEND "${suite}.")
      set(cost 1000)
    else()
      set(filters "${suite}.*")
    endif()
    foreach(filter IN LISTS filters)
      string(REGEX REPLACE "\\.\\*$" "" name "${torvane_prefix}/${filter}")
      string(APPEND text
        "add_test([==[${name}]==] ${launcher} [==[${torvane_program}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${torvane_workdir}]==]"
        " COST ${cost} TIMEOUT ${torvane_test_timeout})\n")
    endforeach()
  endforeach()
  file(WRITE ${torvane_groups} "${text}")
endfunction()

set(launcher "")
foreach(word IN LISTS torvane_launcher)
  string(APPEND launcher " [==[${word}]==]")
endforeach()
if(NOT EXISTS "${torvane_program}")
  # Not built: CTest reports the missing program instead of leaving its
  # tests out unnoticed.
  if(NOT torvane_list_only)
    torvane_whole_program(text)
    cmake_language(EVAL CODE "${text}")
  endif()
  return()
endif()
if(torvane_list_only OR NOT EXISTS "${torvane_groups}" OR "${torvane_program}" IS_NEWER_THAN "${torvane_groups}")
  torvane_write_groups()
endif()
if(NOT torvane_list_only)
  include("${torvane_groups}")
endif()
