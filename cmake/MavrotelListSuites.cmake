# Run after a test program is linked: lists its GoogleTest cases and writes
# one ctest test per suite, so a process starts per suite instead of per case.
# Suites matching OWN_PROCESS get one test (and one process) per case: they
# need what a process keeps once, such as its own sound server.
#
# Tests matching RUN_ALONE run while no other test runs: the tests a loaded
# machine would stall beyond what their case is about.
#
# FONT_SETS names the font sets, "name=monospace family,sans family" joined
# by "|", each a fontconfig file FONT_DIR/name/fonts.conf: every test runs
# under the first, and the cases matching FONT_CASES (a regex on
# "Suite.Case") once more under each of the others, as program/suite@name.
#
# -D TEST_EXECUTABLE= -D CTEST_FILE= -D CASES_FILE= -D RESULTS_DIR= -D OWN_PROCESS=regex -D RUN_ALONE=regex
# [-D FONT_SETS= -D FONT_DIR= -D FONT_CASES=regex]
# Tests are named program/suite: two programs may hold suites of one name.
# CASES_FILE gets each test's result file and the cases it must report, for
# tests/harness/check-cases.awk to hold the results against after the run.
cmake_minimum_required(VERSION 3.24)

# A failed listing must not leave the last one's tests behind.
file(REMOVE "${CTEST_FILE}" "${CASES_FILE}")

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${rc}):\n${listing}${errors}")
endif()

get_filename_component(program "${TEST_EXECUTABLE}" NAME)
string(REGEX REPLACE "^test_" "" prefix "${program}")

# A CMake list splits at ";" but not inside "[...]" nor after "\", so a
# parameter text such as "[" would swallow every line after it. While the
# listing is split these characters wait as control characters, which no
# listing of names holds.
string(ASCII 1 open)
string(ASCII 2 close)
string(ASCII 3 semicolon)
string(ASCII 4 backslash)
foreach(stand_in "${open}" "${close}" "${semicolon}" "${backslash}")
  string(FIND "${listing}" "${stand_in}" at)
  if(at GREATER -1)
    message(FATAL_ERROR "${program}: the listing holds a control character, its cases cannot be told apart:\n${listing}")
  endif()
endforeach()
string(REPLACE "\\" "${backslash}" listing "${listing}")
string(REPLACE "[" "${open}" listing "${listing}")
string(REPLACE "]" "${close}" listing "${listing}")
string(REPLACE ";" "${semicolon}" listing "${listing}")
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

# A bracket argument whose closing bracket the text cannot hold.
function(bracket out text)
  set(level "=")
  string(FIND "${text}" "]${level}" at)
  while(at GREATER -1)
    string(APPEND level "=")
    string(FIND "${text}" "]${level}" at)
  endwhile()
  set(${out} "[${level}[${text}]${level}]" PARENT_SCOPE)
endfunction()

# The environment of a run under each font set: font_set_env_NAME holds it.
set(font_sets "")
if(NOT DEFINED FONT_CASES OR FONT_CASES STREQUAL "")
  set(FONT_CASES "^$")
endif()
if(DEFINED FONT_SETS AND NOT FONT_SETS STREQUAL "")
  string(FIND "${FONT_CASES}" ";" at)
  if(at GREATER -1)
    message(FATAL_ERROR "FONT_CASES cannot hold a \";\": ${FONT_CASES}")
  endif()
  string(REPLACE "|" ";" sets "${FONT_SETS}")
  foreach(entry IN LISTS sets)
    if(NOT entry MATCHES "^([a-z0-9]+)=(.+)$")
      message(FATAL_ERROR "cannot read the font set ${entry}")
    endif()
    list(APPEND font_sets "${CMAKE_MATCH_1}")
    # The test asks whether fontconfig gave the set's families, and whether
    # a case that checks text fit runs under every set.
    set(font_set_env_${CMAKE_MATCH_1} "FONTCONFIG_FILE=${FONT_DIR}/${CMAKE_MATCH_1}/fonts.conf"
        "MAVROTEL_FONT_SET=${CMAKE_MATCH_1}" "MAVROTEL_FONT_FAMILIES=${CMAKE_MATCH_2}"
        "MAVROTEL_FONT_CASES=${FONT_CASES}")
  endforeach()
endif()

set(script "")
set(cases "program ${program}\n")
# With FONT_SET, a test under that font set, named after it.
function(add_suite_test name filter skip_regex)
  set(font_set "")
  if(font_sets)
    list(GET font_sets 0 font_set)
  endif()
  if(ARGC GREATER 3)
    set(font_set "${ARGV3}")
    string(APPEND name "@${font_set}")
  endif()
  string(REGEX REPLACE "[^A-Za-z0-9_.-]" "_" xml "${program}.${name}")
  # Two names may come to one file name once cleaned.
  set(unique "${xml}")
  set(n 1)
  while(DEFINED "file ${unique}")
    math(EXPR n "${n} + 1")
    set(unique "${xml}-${n}")
  endwhile()
  set("file ${unique}" TRUE PARENT_SCOPE)
  set(xml "${RESULTS_DIR}/${unique}.xml")
  bracket(test "${prefix}/${name}")
  bracket(executable "${TEST_EXECUTABLE}")
  bracket(filter_arg "--gtest_filter=${filter}")
  bracket(output_arg "--gtest_output=xml:${xml}")
  bracket(skip "${skip_regex}")
  set(environment "QT_QPA_PLATFORM=offscreen")
  if(NOT font_set STREQUAL "")
    list(APPEND environment ${font_set_env_${font_set}})
  endif()
  bracket(environment "${environment}")
  set(alone "")
  if(name MATCHES "${RUN_ALONE}")
    set(alone " RUN_SERIAL TRUE")
  endif()
  string(APPEND script
    "add_test(${test} ${executable} ${filter_arg} ${output_arg})\n"
    "set_tests_properties(${test} PROPERTIES ENVIRONMENT ${environment} TIMEOUT 300 SKIP_REGULAR_EXPRESSION ${skip}${alone})\n")
  set(script "${script}" PARENT_SCOPE)
  string(APPEND cases "results ${xml}\n")
  set(cases "${cases}" PARENT_SCOPE)
endfunction()

# A whole suite counts as skipped only when nothing in it passed or failed:
# GoogleTest's summary then ends on the list of skipped cases.
set(suite_skipped "\\[  PASSED  \\] 0 tests\\.\n(\\[  SKIPPED \\][^\n]*\n)+$")
set(case_skipped "\\[  SKIPPED \\]")

# GoogleTest writes "Suite." and "  Case" lines, either one followed by
# "  # " and the type or parameter on one line; anything else (say, a line
# the program printed itself) is a listing this cannot read, and guessing
# would hide cases.
# The cases of the suite at hand that run under the other font sets too.
set(other_sets "${font_sets}")
if(other_sets)
  list(POP_FRONT other_sets)
endif()
# A macro: the tests' file names must stay known to the next ones.
macro(add_font_set_tests)
  foreach(font_set IN LISTS other_sets)
    if(NOT font_cases)
      break()
    endif()
    if(each_case)
      foreach(font_case IN LISTS font_cases)
        add_suite_test("${font_case}" "${font_case}" "${case_skipped}" ${font_set})
        string(APPEND cases "case ${font_case}\n")
      endforeach()
    else()
      list(JOIN font_cases ":" font_filter)
      add_suite_test("${suite}" "${font_filter}" "${suite_skipped}" ${font_set})
      foreach(font_case IN LISTS font_cases)
        string(APPEND cases "case ${font_case}\n")
      endforeach()
    endif()
  endforeach()
endmacro()

set(suite "")
set(suite_cases 1)
set(font_cases "")
foreach(line IN LISTS lines)
  string(REPLACE "${backslash}" "\\" line "${line}")
  string(REPLACE "${open}" "[" line "${line}")
  string(REPLACE "${close}" "]" line "${line}")
  string(REPLACE "${semicolon}" ";" line "${line}")
  set(whole "${line}")
  string(FIND "${line}" "  # " comment)
  if(comment GREATER 0)
    string(SUBSTRING "${line}" 0 ${comment} line)
  endif()
  if(line MATCHES "^([^ ]+)\\.$")
    if(suite_cases EQUAL 0)
      message(FATAL_ERROR "${program}: suite ${suite} lists no cases")
    endif()
    set(next "${CMAKE_MATCH_1}")
    add_font_set_tests()
    set(font_cases "")
    set(suite "${next}")
    set(suite_cases 0)
    if(suite MATCHES "(^|/)DISABLED_")
      set(each_case "disabled")
    elseif(suite MATCHES "${OWN_PROCESS}")
      set(each_case TRUE)
    else()
      set(each_case FALSE)
      add_suite_test("${suite}" "${suite}.*" "${suite_skipped}")
    endif()
  elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
    set(case "${CMAKE_MATCH_1}")
    math(EXPR suite_cases "${suite_cases} + 1")
    if(each_case STREQUAL "disabled" OR case MATCHES "^DISABLED_")
      continue()
    endif()
    if(each_case)
      add_suite_test("${suite}.${case}" "${suite}.${case}" "${case_skipped}")
    endif()
    string(APPEND cases "case ${suite}.${case}\n")
    if("${suite}.${case}" MATCHES "${FONT_CASES}" AND other_sets)
      # A filter or a list cannot name these.
      foreach(odd "-" ":" "*" "?" ";" "[" "]" "\\")
        string(FIND "${suite}.${case}" "${odd}" at)
        if(at GREATER -1)
          message(FATAL_ERROR "${program}: ${suite}.${case} cannot run under a font set of its own")
        endif()
      endforeach()
      list(APPEND font_cases "${suite}.${case}")
    endif()
  else()
    message(FATAL_ERROR "${program}: cannot read this line of its --gtest_list_tests:\n${whole}")
  endif()
endforeach()
if(suite_cases EQUAL 0)
  message(FATAL_ERROR "${program}: suite ${suite} lists no cases")
endif()
add_font_set_tests()
file(WRITE "${CASES_FILE}" "${cases}")
file(WRITE "${CTEST_FILE}" "${script}")
