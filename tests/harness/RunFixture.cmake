# Takes a fixture program through what a test run does to a test program:
# the build's listing, ctest, then the check of the results against the
# listing; and holds each step's outcome against what SCENARIO expects.
#
# cmake -D PROGRAM= -D SCENARIO=listing|garbled|exit|crash|fontsets -D LISTER= -D CHECKER= -P RunFixture.cmake
# (fontsets takes the listing's program under two font sets)
cmake_minimum_required(VERSION 3.24)

execute_process(COMMAND mktemp -d OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(faults "")
set(transcript "")

function(step name)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${name}_rc "${rc}" PARENT_SCOPE)
  set(${name}_out "${out}" PARENT_SCOPE)
  set(transcript "${transcript}--- ${name} (exit ${rc}):\n${out}\n" PARENT_SCOPE)
endfunction()

function(expect_exit name zero)
  if(zero AND NOT ${name}_rc EQUAL 0)
    set(faults "${faults}${name} failed, and should have passed\n" PARENT_SCOPE)
  elseif(NOT zero AND ${name}_rc EQUAL 0)
    set(faults "${faults}${name} passed, and should have failed\n" PARENT_SCOPE)
  endif()
endfunction()

# The text may be split over two arguments, to keep lines short.
function(expect_text name text)
  if(ARGC GREATER 2)
    string(APPEND text "${ARGV2}")
  endif()
  string(FIND "${${name}_out}" "${text}" at)
  if(at EQUAL -1)
    set(faults "${faults}${name} did not say: ${text}\n" PARENT_SCOPE)
  endif()
endfunction()

set(fonts "")
set(own "^Own$")
if(SCENARIO STREQUAL "fontsets")
  set(own "^(Own|Last)$")
  # A suite's cases and a case of a suite run case by case, under both sets.
  set(fonts "-D FONT_SETS=one=Mono One,Sans One|two=Mono Two,Sans Two" -D FONT_DIR=${work}/fonts
            "-D FONT_CASES=^(Brackets/Text\\.IsNotEmpty/[01]|Last\\.Runs)$")
endif()
step(listing ${CMAKE_COMMAND} -D TEST_EXECUTABLE=${PROGRAM} -D CTEST_FILE=${work}/suites.cmake
     -D CASES_FILE=${work}/cases.txt -D RESULTS_DIR=${work}/results "-D OWN_PROCESS=${own}"
     ${fonts} -P ${LISTER})

if(SCENARIO STREQUAL "garbled")
  expect_exit(listing FALSE)
  expect_text(listing "harness_garbled: cannot read this line of its --gtest_list_tests:")
  expect_text(listing "Loading the test data...")
  foreach(left suites.cmake cases.txt)
    if(EXISTS ${work}/${left})
      string(APPEND faults "a failed listing left ${left} behind\n")
    endif()
  endforeach()
else()
  expect_exit(listing TRUE)
  file(WRITE ${work}/CTestTestfile.cmake "include([==[${work}/suites.cmake]==])\n")
  file(WRITE ${work}/programs.txt "${work}/cases.txt\n")
  step(registered ${CMAKE_CTEST_COMMAND} --test-dir ${work} -N)
  step(properties ${CMAKE_CTEST_COMMAND} --test-dir ${work} --show-only=json-v1)
  step(ctest ${CMAKE_CTEST_COMMAND} --test-dir ${work} --output-on-failure)
  step(check awk -f ${CHECKER} ${work}/programs.txt)
endif()

if(SCENARIO STREQUAL "listing")
  foreach(test Before Brackets/Text After "Odd[Suite;" "Own.Open[" "Own.Semi;colon" "Own.Back\\" Last)
    expect_text(registered ": harness_listing/${test}\n")
  endforeach()
  expect_text(registered "Total Tests: 8\n")
  expect_exit(ctest TRUE)
  expect_exit(check TRUE)
  expect_text(check "GoogleTest cases: 11 run, 0 failed, 0 skipped\n")
elseif(SCENARIO STREQUAL "fontsets")
  # Every test under the first set, the named cases under the second too,
  # and each of their runs held against the cases it was given.
  foreach(test Before Brackets/Text After "Own.Open[" Last.Runs "Brackets/Text@two" "Last.Runs@two")
    expect_text(registered ": harness_listing/${test}\n")
  endforeach()
  expect_text(registered "Total Tests: 10\n")
  expect_text(properties "\"FONTCONFIG_FILE=${work}/fonts/two/fonts.conf\"")
  expect_text(properties "\"MAVROTEL_FONT_SET=two\"")
  expect_text(properties "\"MAVROTEL_FONT_FAMILIES=Mono One,Sans One\"")
  expect_text(properties "--gtest_filter=Brackets/Text.IsNotEmpty/0:Brackets/Text.IsNotEmpty/1\"")
  expect_exit(ctest TRUE)
  expect_exit(check TRUE)
  expect_text(check "GoogleTest cases: 14 run, 0 failed, 0 skipped\n")
elseif(SCENARIO STREQUAL "exit")
  expect_exit(check FALSE)
  expect_text(check "harness_exit.Exit.xml was not written; 3 listed case(s) left no result: "
                    "Exit.First, Exit.LeavesWithZero, Exit.Third\n")
  expect_text(check "harness_exit: 1 listed case(s) left no result: Shifting.OnlyListed\n")
  expect_text(check "harness_exit: 1 case(s) ran but were not listed: Shifting.OnlyRun\n")
  expect_text(check "GoogleTest cases: 7 run, 4 failed, 0 skipped; 4 listed case(s) left no result; "
                    "1 case(s) ran unlisted\n")
elseif(SCENARIO STREQUAL "crash")
  expect_exit(ctest FALSE)
  expect_exit(check FALSE)
  expect_text(check "harness_crash.Crash.xml was not written; 3 listed case(s) left no result: "
                    "Crash.First, Crash.Aborts, Crash.Third\n")
  expect_text(check "GoogleTest cases: 4 run, 3 failed, 0 skipped; 3 listed case(s) left no result\n")
elseif(NOT SCENARIO STREQUAL "garbled")
  string(APPEND faults "no such scenario: ${SCENARIO}\n")
endif()

file(REMOVE_RECURSE ${work})
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "${faults}\n${transcript}")
endif()
