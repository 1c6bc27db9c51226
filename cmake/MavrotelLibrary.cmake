# mavrotel_library(name DEPS ...): a static library of every source in the
# calling folder, so new modules join without editing the list.
function(mavrotel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# mavrotel_test(name dir DEPS ... [OWN_PROCESS regex] [FONT_CASES regex]):
# one test program per folder of tests/, one ctest test per suite; suites
# matching OWN_PROCESS run each case in a process of its own. Every test runs
# under the first of MAVROTEL_FONT_SETS, the cases matching FONT_CASES
# ("Suite.Case") under each of the others as well.
function(mavrotel_test name dir)
  cmake_parse_arguments(ARG "" "OWN_PROCESS;RUN_ALONE;FONT_CASES" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE testsupport ${ARG_DEPS} GTest::gtest)
  # Line tables are enough for a test's back trace and much less to write.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
  if(NOT ARG_OWN_PROCESS)
    set(ARG_OWN_PROCESS "^$")
  endif()
  if(NOT ARG_RUN_ALONE)
    set(ARG_RUN_ALONE "^$")
  endif()
  if(NOT ARG_FONT_CASES)
    set(ARG_FONT_CASES "^$")
  endif()
  list(JOIN MAVROTEL_FONT_SETS "|" font_sets)
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  set(cases_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_cases.txt)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${name}> -D CTEST_FILE=${tests_file}
            -D CASES_FILE=${cases_file}
            -D RESULTS_DIR=${PROJECT_BINARY_DIR}/test-results "-D OWN_PROCESS=${ARG_OWN_PROCESS}" "-D RUN_ALONE=${ARG_RUN_ALONE}"
            "-D FONT_SETS=${font_sets}" -D FONT_DIR=${MAVROTEL_FONT_DIR} "-D FONT_CASES=${ARG_FONT_CASES}"
            -P ${PROJECT_SOURCE_DIR}/cmake/MavrotelListSuites.cmake
    BYPRODUCTS ${tests_file} ${cases_file} VERBATIM)
  set_property(GLOBAL APPEND PROPERTY MAVROTEL_TEST_CASE_FILES ${cases_file})
  # A new lister relinks, and so lists again; so do other font sets or cases.
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/MavrotelListSuites.cmake)
  set(fonts_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_font_sets.txt)
  file(CONFIGURE OUTPUT ${fonts_file} CONTENT "${font_sets}\n${ARG_FONT_CASES}\n" @ONLY)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${fonts_file})
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS \"${tests_file}\")\n  include(\"${tests_file}\")\nelse()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
