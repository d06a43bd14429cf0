# phone_feature_library(<target> SOURCES <files...> [LIBS <libs...>])
#
# A feature library of phonegui: a shared library lib<target>.so. Feature
# libraries call each other in cycles, so they link only the platform and
# their dependencies; the calls between them are resolved when phonegui (or a
# test, through phone_all_libs) links them all.
function(phone_feature_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/app/Gui/Logic ${PROJECT_SOURCE_DIR}/app/Gui)
  target_link_libraries(${name} PUBLIC PlatformBase QELLib KRSTL ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY PHONE_FEATURE_LIBS ${name})
endfunction()

# Links every feature library (and the screens stand-in) into a program.
function(phone_link_all_libraries target)
  get_property(libs GLOBAL PROPERTY PHONE_FEATURE_LIBS)
  target_link_libraries(${target} PRIVATE ${libs} PlatformUI)
endfunction()

# phone_soname(<var> <library file> <fallback>): the SONAME recorded in a
# shared library (for libraries opened at run time by that name).
function(phone_soname var library fallback)
  set(name ${fallback})
  if(EXISTS "${library}")
    execute_process(COMMAND objdump -p "${library}" OUTPUT_VARIABLE dump ERROR_QUIET RESULT_VARIABLE rc)
    if(rc EQUAL 0 AND dump MATCHES "SONAME +([^ \n]+)")
      set(name ${CMAKE_MATCH_1})
    endif()
  endif()
  set(${var} ${name} PARENT_SCOPE)
endfunction()
