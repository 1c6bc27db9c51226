# Every library header compiled on its own: a source that includes another
# header first hides an include the header forgets.
# One translation unit per header includes it twice (the second time
# checks its include guard), with its library's usage requirements. The
# units are ordinary objects, so ccache keeps them between builds.
#
# mavrotel_header_check() walks every static library defined so far; call
# it once after all of them. `cmake --build build --target header_check`
# runs the check alone.
function(mavrotel_collect_libraries dir out)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    mavrotel_collect_libraries(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(mavrotel_header_check)
  mavrotel_collect_libraries(${PROJECT_SOURCE_DIR} libraries)
  add_custom_target(header_check)
  set(seen "")
  foreach(lib IN LISTS libraries)
    get_target_property(srcs ${lib} SOURCES)
    get_target_property(srcdir ${lib} SOURCE_DIR)
    set(units "")
    foreach(src IN LISTS srcs)
      if(NOT src MATCHES "\\.h$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${src})
        set(src ${srcdir}/${src})
      endif()
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
      # A header two libraries list is checked once, with the first.
      if(rel IN_LIST seen OR rel MATCHES "^\\.\\.")
        continue()
      endif()
      list(APPEND seen ${rel})
      set(unit ${PROJECT_BINARY_DIR}/header_check/${rel}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${rel}\"\n#include \"${rel}\"\n")
      list(APPEND units ${unit})
    endforeach()
    if(NOT units)
      continue()
    endif()
    add_library(${lib}_header_check OBJECT ${units})
    target_link_libraries(${lib}_header_check PRIVATE ${lib})
    target_include_directories(${lib}_header_check PRIVATE ${PROJECT_SOURCE_DIR})
    # Parsing is what is checked: no code, no debug information.
    target_compile_options(${lib}_header_check PRIVATE -O0 -g0)
    set_target_properties(${lib}_header_check PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    add_dependencies(header_check ${lib}_header_check)
  endforeach()
endfunction()
