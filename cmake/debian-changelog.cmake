# Writes the Debian changelog of the package from CHANGELOG.md: one entry
# per "## VERSION (YYYY-MM-DD)" heading, each paragraph and list item of
# it an item "  * ", without the Markdown marks.
#   cmake -DSOURCE=CHANGELOG.md -DOUTPUT=changelog -DMAINTAINER="Name <mail>" -P debian-changelog.cmake

file(STRINGS ${SOURCE} lines ENCODING UTF-8)
set(text "")
set(version "")
set(date "")
set(in_item FALSE)

function(append line)
  set(text "${text}${line}\n" PARENT_SCOPE)
endfunction()

macro(close_entry)
  if(version)
    execute_process(COMMAND date -u -R -d "${date} 00:00" OUTPUT_VARIABLE stamp
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    append("")
    append(" -- ${MAINTAINER}  ${stamp}")
  endif()
endmacro()

foreach(line IN LISTS lines)
  string(REPLACE "**" "" line "${line}")
  string(REPLACE "`" "" line "${line}")
  if(line MATCHES "^## ([^ ]+) \\(([0-9-]+)\\)$")
    close_entry()
    if(version)
      append("")
    endif()
    set(version ${CMAKE_MATCH_1})
    set(date ${CMAKE_MATCH_2})
    append("dragtrace (${version}) unstable; urgency=medium")
    append("")
    set(in_item FALSE)
  elseif(NOT version OR line MATCHES "^#")
    # The file's own heading and introduction belong to no release.
  elseif(line STREQUAL "")
    set(in_item FALSE)
  elseif(line MATCHES "^- (.*)$")
    append("  * ${CMAKE_MATCH_1}")
    set(in_item TRUE)
  elseif(in_item)
    string(STRIP "${line}" line)
    append("    ${line}")
  else()
    append("  * ${line}")
    set(in_item TRUE)
  endif()
endforeach()
close_entry()
file(WRITE ${OUTPUT} "${text}")
