# Rewrites the numbers that the committed Markdown files state about the
# programs from launch's headers (facts.cmake): the number right after a
# marker <!-- @name@ --> becomes the value of name. GitHub shows the number
# and hides the marker. Files that hold their numbers already are left
# untouched.
#   cmake -DSOURCE_DIR=DIR [-DFILES="README.md;..."] -P markdown-facts.cmake
# FILES defaults to DIR's README.md and CONTRIBUTING.md.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/facts.cmake)
read_facts(${SOURCE_DIR})
if(NOT DEFINED FILES)
  set(FILES ${SOURCE_DIR}/README.md ${SOURCE_DIR}/CONTRIBUTING.md)
endif()

foreach(file IN LISTS FILES)
  file(READ ${file} text)
  set(rewritten "${text}")
  string(REGEX MATCHALL "<!-- @[a-z_0-9]+@ -->" markers "${text}")
  list(REMOVE_DUPLICATES markers)
  foreach(marker IN LISTS markers)
    string(REGEX REPLACE "<!-- @(.+)@ -->" "\\1" name "${marker}")
    if(NOT name IN_LIST fact_names)
      message(FATAL_ERROR "${file}: ${marker} names no number of launch's headers")
    endif()
    string(REGEX REPLACE "${marker}[0-9]*" "${marker}${${name}}" rewritten "${rewritten}")
  endforeach()
  if(NOT rewritten STREQUAL text)
    file(WRITE ${file} "${rewritten}")
    message(STATUS "rewrote ${file}")
  endif()
endforeach()
