# Fails when a source file of one layer includes a file of a layer it may not see.
#
# Run as a build step before a layer's library compiles (see `critter_layer` in layers.cmake):
#   cmake -DROOT=<source root> -DLAYER=<folder> -DSEES=<folders;...> [-DSTAMP=<file>] -P check_layers.cmake
# Every `#include "..."` (and `<...>` naming a folder of the tree) in the layer's .cpp and .hpp
# files is resolved as the compiler would, beside the including file first and then from the
# root, so a relative path that climbs into another layer is caught as well. A file of the tree
# outside every folder in SEES is an error naming the file and line; the stamp is written only
# when the layer is clean.
cmake_minimum_required(VERSION 3.25)

foreach(v ROOT LAYER SEES)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "check_layers: ${v} is not set")
  endif()
endforeach()

# The folders of the tree a path can land in; anything else (system headers) is not ours.
set(tree_folders platform game content app tests bench fuzz)

file(GLOB_RECURSE sources ${ROOT}/${LAYER}/*.cpp ${ROOT}/${LAYER}/*.hpp ${ROOT}/${LAYER}/*.h)
set(faults 0)
foreach(file IN LISTS sources)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  if(NOT includes)
    continue()
  endif()
  get_filename_component(here ${file} DIRECTORY)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">].*$" "\\1;\\2" parts "${line}")
    list(GET parts 0 quote)
    list(GET parts 1 path)
    set(resolved "")
    if(quote STREQUAL "\"" AND EXISTS ${here}/${path})
      set(resolved ${here}/${path})
    else()
      string(REGEX MATCH "^[^/]+" first "${path}")
      if(first IN_LIST tree_folders)
        set(resolved ${ROOT}/${path})
      endif()
    endif()
    if(resolved STREQUAL "")
      continue()
    endif()
    cmake_path(NORMAL_PATH resolved)
    cmake_path(IS_PREFIX ROOT ${resolved} NORMALIZE inside)
    if(NOT inside)
      continue()
    endif()
    cmake_path(RELATIVE_PATH resolved BASE_DIRECTORY ${ROOT} OUTPUT_VARIABLE target)
    set(seen FALSE)
    foreach(folder IN LISTS SEES)
      string(FIND "${target}" "${folder}/" at)
      if(at EQUAL 0)
        set(seen TRUE)
        break()
      endif()
    endforeach()
    if(seen)
      continue()
    endif()
    # The line number, for the message only.
    file(READ ${file} text)
    string(FIND "${text}" "${line}" offset)
    string(SUBSTRING "${text}" 0 ${offset} before)
    string(REGEX MATCHALL "\n" newlines "${before}")
    list(LENGTH newlines row)
    math(EXPR row "${row} + 1")
    string(REPLACE ";" ", " allowed "${SEES}")
    message("${file}:${row}: error: ${LAYER} may not include ${target} (it sees ${allowed})")
    math(EXPR faults "${faults} + 1")
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) in ${LAYER} point the wrong way; route the link through "
                      "a core-level event or interface instead.")
endif()
if(DEFINED STAMP)
  file(TOUCH ${STAMP})
endif()
