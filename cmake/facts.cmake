# The numbers the documents state about the programs, each read from the
# line of launch's headers that the programs take it from. Every line
#   inline constexpr TYPE name = DIGITS;  // and any comment
# sets the variable name to DIGITS, without digit separators, for @name@ in
# the templates of the man pages and the Windows guide, and for the marked
# numbers of the Markdown files (markdown-facts.cmake); fact_names lists
# them. A number the documents derive from one is set here too.

function(read_facts source_dir)
  if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB_RECURSE headers ${source_dir}/launch/*.h)
  else()
    # A header added or moved configures again, and so does a number changed.
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${source_dir}/launch/*.h)
  endif()
  set(constant "^inline constexpr [^=]+ ([a-z_0-9]+) = ([0-9][0-9']*);")
  set(names "")
  foreach(header IN LISTS headers)
    file(STRINGS ${header} lines REGEX "${constant}")
    if(lines AND NOT CMAKE_SCRIPT_MODE_FILE)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
    endif()
    foreach(line IN LISTS lines)
      string(REGEX MATCH "${constant}" matched "${line}")
      set(name ${CMAKE_MATCH_1})
      string(REPLACE "'" "" value ${CMAKE_MATCH_2})
      if(name IN_LIST names)
        message(FATAL_ERROR "${header}: ${name} is a second time in launch's headers")
      endif()
      list(APPEND names ${name})
      set(${name} ${value} PARENT_SCOPE)
      set(${name} ${value})
    endforeach()
  endforeach()
  # The man pages name the byte at which a word too long is refused.
  math(EXPR number_refused_at "${number_length_max} + 1")
  set(number_refused_at ${number_refused_at} PARENT_SCOPE)
  list(APPEND names number_refused_at)
  set(fact_names ${names} PARENT_SCOPE)
endfunction()
