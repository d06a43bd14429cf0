# phone_bind_inside(<shared library target>)
#
# The library's calls to its own functions and its uses of its own classes'
# virtual tables and type descriptors bind inside it when it is linked, so the
# loader applies them without looking the names up through the process's
# some sixty libraries at start-up. Its data objects (cmake/DataList.cmake
# lists them before each link) stay shared with the rest of the process.
# Nothing here replaces a library's function or class table from outside it.
function(phone_bind_inside target)
  set(list ${CMAKE_CURRENT_BINARY_DIR}/${target}.data-list)
  add_custom_command(
    TARGET ${target} PRE_LINK
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOUT=${list} "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:${target}>,|>"
            -P ${PROJECT_SOURCE_DIR}/cmake/DataList.cmake
    VERBATIM)
  target_link_options(${target} PRIVATE "LINKER:--dynamic-list=${list}")
endfunction()

# phone_feature_library(<target> SOURCES <files...> [LIBS <libs...>])
#
# A feature library of phonegui: a shared library lib<target>.so. Feature
# libraries call each other in cycles, so they link only the platform and
# their dependencies; the calls between them are resolved when phonegui (or a
# test, through phone_all_libs) links them all.
function(phone_feature_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/app/Gui/Logic ${PROJECT_SOURCE_DIR}/app/Gui/UI
                             ${PROJECT_SOURCE_DIR}/app/Gui)
  target_link_libraries(${name} PUBLIC PlatformBase QELLib KRSTL ${ARG_LIBS})
  phone_bind_inside(${name})
  set_property(GLOBAL APPEND PROPERTY PHONE_FEATURE_LIBS ${name})
endfunction()

# phone_feature_folders(<folder:library entries...> [LIBS <libs...>])
#
# Makes the library of every folder (below the calling CMakeLists.txt) that
# has sources: each .cpp below it goes into lib<library>.so; the folder's
# libraries.cmake, when present, adds the outside libraries it needs
# (target_link_libraries lines). LIBS are linked into each of them.
function(phone_feature_folders)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  foreach(entry ${ARG_UNPARSED_ARGUMENTS})
    string(REPLACE ":" ";" pair ${entry})
    list(GET pair 0 folder)
    list(GET pair 1 library)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
      if(sources)
        phone_feature_library(${library} SOURCES ${sources} LIBS ${ARG_LIBS})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/libraries.cmake)
          include(${CMAKE_CURRENT_SOURCE_DIR}/${folder}/libraries.cmake)
        endif()
      endif()
    endif()
  endforeach()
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

# The libraries the toolkit itself loads (as the host's loader finds them),
# named right after it: its look-ups into them then stop before the feature
# libraries as well. Left out where the host cannot say (cross builds).
set(PHONE_TOOLKIT_DEPENDENCIES "")
if(NOT CMAKE_CROSSCOMPILING)
  find_program(PHONE_LDD ldd)
  get_target_property(phone_qt_widgets Qt5::Widgets LOCATION)
  if(PHONE_LDD AND phone_qt_widgets)
    execute_process(COMMAND ${PHONE_LDD} ${phone_qt_widgets} OUTPUT_VARIABLE phone_ldd_out ERROR_QUIET
                    RESULT_VARIABLE phone_ldd_rc)
    if(phone_ldd_rc EQUAL 0)
      string(REGEX MATCHALL "=> (/[^ \n]+)" phone_ldd_paths "${phone_ldd_out}")
      foreach(entry ${phone_ldd_paths})
        string(REGEX REPLACE "^=> " "" path "${entry}")
        if(NOT path MATCHES "libQt5|/ld-linux|libstdc\\+\\+|/libm\\.so|/libc\\.so")
          list(APPEND PHONE_TOOLKIT_DEPENDENCIES ${path})
        endif()
      endforeach()
    endif()
  endif()
endif()

# Links every feature library (and the screens stand-in) into a program. The
# toolkit, the runtimes, the toolkit's own libraries and the platform base
# (which every feature library calls) are named among the options, which come
# first on the link line, so the order of the libraries' own links cannot
# move them behind the feature libraries.
function(phone_link_all_libraries target)
  get_property(libs GLOBAL PROPERTY PHONE_FEATURE_LIBS)
  target_link_options(${target} PRIVATE $<TARGET_FILE:Qt5::Widgets> $<TARGET_FILE:Qt5::Gui> $<TARGET_FILE:Qt5::Core>
                      ${PHONE_RUNTIME_FIRST} $<TARGET_FILE:PlatformBase> ${PHONE_TOOLKIT_DEPENDENCIES})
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
