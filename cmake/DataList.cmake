# Writes the dynamic list of a shared library to OUT: every data object its
# object files (OBJECTS, separated by "|") define with global or unique
# binding, except the virtual tables, type descriptors and type names of its
# classes. Linked with --dynamic-list, the library binds its functions and
# those class tables to its own definitions (relative relocations the loader
# applies without a look-up), while the listed objects stay shared with the
# rest of the process: a static local of an inline function or a static member
# of a template defined in several libraries (and in a program) stays one
# object, and a program's copy of a library's variable stays the only copy.
# Read with NM (nm -P).
string(REPLACE "|" ";" objects "${OBJECTS}")
set(names "")
if(objects)
  execute_process(COMMAND ${NM} -P -g --defined-only ${objects} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on the objects of ${OUT}")
  endif()
  string(REPLACE "\n" ";" lines "${dump}")
  foreach(line IN LISTS lines)
    # "<name> <type> [<value> <size>]"; data types: D, B, R (and their weak
    # form V), u (unique), C (common).
    if(line MATCHES "^([^ ]+) ([DBRVuC]) ")
      set(name ${CMAKE_MATCH_1})
      if(NOT name MATCHES "^_ZT[VIS]")
        list(APPEND names "${name}")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
endif()
# The linker wants at least one name: a library without data objects lists
# one that no library defines.
if(NOT names)
  set(names phone_library_without_data)
endif()
set(text "{\n")
foreach(name IN LISTS names)
  string(APPEND text "  \"${name}\";\n")
endforeach()
string(APPEND text "};\n")
# Rewritten only when it changes.
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
