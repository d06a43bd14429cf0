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

# The loader looks every symbol up through a program's libraries in their
# link order. Most look-ups at start-up are the toolkit's and the runtimes'
# own: with those libraries first in the order they end at once instead of
# passing two dozen feature libraries first (about half the loader's work).
# No feature library defines a symbol of theirs, so nothing binds elsewhere.
find_library(PHONE_LIBM_SO NAMES libm.so.6)
find_library(PHONE_LIBC_SO NAMES libc.so.6)
set(PHONE_RUNTIME_FIRST -lstdc++)
foreach(runtime PHONE_LIBM_SO PHONE_LIBC_SO)
  if(${runtime})
    list(APPEND PHONE_RUNTIME_FIRST ${${runtime}})
  endif()
endforeach()

# Links every feature library (and the screens stand-in) into a program. The
# toolkit and the runtimes are named among the options, which come first on
# the link line, so the order of the libraries' own links cannot move them.
function(phone_link_all_libraries target)
  get_property(libs GLOBAL PROPERTY PHONE_FEATURE_LIBS)
  target_link_options(${target} PRIVATE $<TARGET_FILE:Qt5::Widgets> $<TARGET_FILE:Qt5::Gui> $<TARGET_FILE:Qt5::Core>
                      ${PHONE_RUNTIME_FIRST})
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
