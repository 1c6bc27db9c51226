# Run after a test program is linked: lists its GoogleTest cases and writes
# one ctest test per suite, so a process starts per suite instead of per case.
# Suites matching OWN_PROCESS get one test (and one process) per case: they
# need what a process keeps once, such as its own sound server.
#
# -D TEST_EXECUTABLE= -D CTEST_FILE= -D RESULTS_DIR= -D OWN_PROCESS=regex
# Tests are named program/suite: two programs may hold suites of one name.
cmake_minimum_required(VERSION 3.24)

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${rc}):\n${listing}")
endif()

get_filename_component(program "${TEST_EXECUTABLE}" NAME)
string(REGEX REPLACE "^test_" "" prefix "${program}")
set(script "")
function(add_suite_test name filter skip_regex)
  string(REPLACE "/" "_" xml "${program}.${name}")
  set(name "${prefix}/${name}")
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==] [==[--gtest_output=xml:${RESULTS_DIR}/${xml}.xml]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 300 SKIP_REGULAR_EXPRESSION [==[${skip_regex}]==])\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

# A whole suite counts as skipped only when nothing in it passed or failed:
# GoogleTest's summary then ends on the list of skipped cases.
set(suite_skipped "\\[  PASSED  \\] 0 tests\\.\n(\\[  SKIPPED \\][^\n]*\n)+$")
set(case_skipped "\\[  SKIPPED \\]")

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(each_case FALSE)
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^ ")
    string(REGEX REPLACE "\\.$" "" suite "${line}")
    if(suite MATCHES "(^|/)DISABLED_")
      set(each_case "disabled")
    elseif(suite MATCHES "${OWN_PROCESS}")
      set(each_case TRUE)
    else()
      set(each_case FALSE)
      add_suite_test("${suite}" "${suite}.*" "${suite_skipped}")
    endif()
  elseif(each_case STREQUAL "TRUE")
    string(STRIP "${line}" case)
    if(NOT case MATCHES "^DISABLED_")
      add_suite_test("${suite}.${case}" "${suite}.${case}" "${case_skipped}")
    endif()
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
