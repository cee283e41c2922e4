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
  # The most a step (a record, for arctrace) takes of disk, from the longest
  # number texts and the layouts: dragtrace's record is two numbers with a
  # blank after each and the line end; its trace "V " with four numbers and
  # "R " with three, blanks between, each line ended. arctrace's record is
  # 32 bytes of words around four numbers, but a height that is a number
  # needs (t * 9.8) * t finite, |t| below 6.1e153, so a record holds at
  # most three numbers of the longest text: the first, at time 1
  # ("1.000000", 8 characters), and later ones with both times below
  # 1.3e154 (at most 162 + 163 characters) take no more.
  math(EXPR drag_record_max "2 * ${fixed_text_longest} + 3")
  math(EXPR drag_trace_step_max "7 * ${general_text_longest} + 11")
  math(EXPR arc_record_max "3 * ${fixed_text_longest} + 8 + 32")
  # And at the step limit, in GB (10^9 bytes), rounded up.
  foreach(each drag_record drag_trace_step arc_record)
    string(REPLACE "_step" "" total ${each})
    string(REPLACE "_record" "_file" total ${total})
    math(EXPR ${total}_gb_max "(${step_limit} * ${${each}_max} + 999999999) / 1000000000")
  endforeach()
  foreach(name drag_record_max drag_trace_step_max arc_record_max drag_file_gb_max
          drag_trace_gb_max arc_file_gb_max)
    set(${name} ${${name}} PARENT_SCOPE)
    list(APPEND names ${name})
  endforeach()
  set(fact_names ${names} PARENT_SCOPE)
endfunction()
