# What is installed beside the programs, and the packages made of it:
# cpack -G DEB in a Linux build, cpack -G ZIP in the 32-bit Windows build.

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "projectile flights with drag and drag-free, for physics teaching")
set(CPACK_STRIP_FILES ON)
set(staged ${CMAKE_BINARY_DIR}/packaging)
# The guide's and the man pages' numbers.
include(${CMAKE_CURRENT_LIST_DIR}/facts.cmake)
read_facts(${PROJECT_SOURCE_DIR})
# The release the man pages are dated by: CHANGELOG.md's newest entry,
# which must be this version's.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md newest REGEX "^## [^ ]+ \\([0-9-]+\\)$" LIMIT_COUNT 1)
if(NOT newest MATCHES "^## ${PROJECT_VERSION} \\(([0-9-]+)\\)$")
  message(FATAL_ERROR "CHANGELOG.md's newest entry (${newest}) is not version ${PROJECT_VERSION}")
endif()
set(DRAGTRACE_RELEASE_DATE ${CMAKE_MATCH_1})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

if(WIN32)
  # One folder to unpack anywhere, named like the ZIP: the programs and two
  # texts side by side, with CR LF so that Notepad shows their lines.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_SYSTEM_NAME win32)
  else()
    set(CPACK_SYSTEM_NAME win64)
  endif()
  # CPack's own default for the package's file name, which the guide names.
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
  configure_file(LICENSE ${staged}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(docs/windows-readme.txt.in ${staged}/README.txt @ONLY NEWLINE_STYLE CRLF)
  # The guide's angle sweep and the lessons, ready to run beside the
  # programs.
  set(batch_files angle-sweep.bat)
  configure_file(docs/angle-sweep.bat ${staged}/angle-sweep.bat @ONLY NEWLINE_STYLE CRLF)
  foreach(lesson lesson-runs drag-or-no-drag range-and-angle time-step)
    configure_file(docs/lessons/${lesson}.bat ${staged}/${lesson}.bat @ONLY NEWLINE_STYLE CRLF)
    list(APPEND batch_files ${lesson}.bat)
  endforeach()
  list(TRANSFORM batch_files PREPEND ${staged}/)
  install(FILES ${staged}/LICENSE.txt ${staged}/README.txt ${batch_files} DESTINATION .)
  # The page that draws the files, opened by a double click: as it is.
  install(FILES docs/flights.html DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  # Debian wants documentation compressed, and reproducibly so: no name or
  # time stamp in the gzip header (-n).
  function(install_gzipped source name destination)
    set(gzipped ${staged}/${name}.gz)
    add_custom_command(OUTPUT ${gzipped}
                       COMMAND ${CMAKE_COMMAND} -E copy ${source} ${staged}/${name}
                       COMMAND gzip -n -9 -f ${staged}/${name}
                       DEPENDS ${source} VERBATIM)
    add_custom_target(${name}_gz ALL DEPENDS ${gzipped})
    install(FILES ${gzipped} DESTINATION ${destination})
  endfunction()
  # The man pages are made in the build's docs folder, where man -l reads
  # them too.
  foreach(page dragtrace.1 arctrace.1)
    configure_file(docs/${page}.in ${CMAKE_BINARY_DIR}/docs/${page} @ONLY)
    install_gzipped(${CMAKE_BINARY_DIR}/docs/${page} ${page} ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()

  # Debian's changelog of a package, made from ours.
  set(DRAGTRACE_MAINTAINER "dragtrace developers <dragtrace@localhost>" CACHE STRING
      "The Maintainer field of the Debian package: set it to the packager's name and address")
  set(debian_changelog ${staged}/debian-changelog)
  add_custom_command(OUTPUT ${debian_changelog}
                     COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/CHANGELOG.md
                             -DOUTPUT=${debian_changelog} -DMAINTAINER=${DRAGTRACE_MAINTAINER}
                             -P ${CMAKE_CURRENT_LIST_DIR}/debian-changelog.cmake
                     DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md
                             ${CMAKE_CURRENT_LIST_DIR}/debian-changelog.cmake VERBATIM)
  install_gzipped(${debian_changelog} changelog ${CMAKE_INSTALL_DOCDIR})

  # The copyright file in Debian's machine-readable form, its license text
  # taken from LICENSE: the permission text, each line indented, blank
  # lines as " .".
  file(READ LICENSE license)
  string(REGEX REPLACE "^.*\n\n(Permission is hereby granted)" "\\1" permission "${license}")
  string(REGEX REPLACE "\n$" "" permission "${permission}")
  string(REPLACE "\n\n" "\n.\n" permission "${permission}")
  string(REPLACE "\n" "\n " permission "${permission}")
  file(WRITE ${staged}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: dragtrace
Source: the dragtrace developers

Files: *
Copyright: 2026 the dragtrace developers
License: Expat
 ${permission}
")
  install(FILES ${staged}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The page that draws the files; a browser opens it only uncompressed.
  install(FILES docs/flights.html DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The lessons and the picture script, to run as they are: uncompressed,
  # the scripts executable; the lessons' shared part is only read by them.
  install(PROGRAMS docs/lessons/drag-or-no-drag.sh docs/lessons/range-and-angle.sh
                   docs/lessons/time-step.sh docs/make-figure.sh
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
  install(FILES docs/lessons/lesson-runs.sh DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "dragtrace integrates the flight of a projectile under gravity and drag, step by
step, and writes the trajectory to myfile.txt for a plotting program; arctrace
tabulates the drag-free flight from the closed-form equations.")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DRAGTRACE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xmaxima)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_GENERATOR DEB)
endif()
include(CPack)
