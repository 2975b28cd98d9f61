# SPDX-License-Identifier: GPL-2.0-or-later
# Reads the options that "PROGRAM --help" lists, for the manual pages and the
# shell completion, so that neither keeps a list of its own.
#
# help_options(PROGRAM) runs PROGRAM --help and sets, in the caller's scope:
#   help_names        each option's first long name (--machine), in order
#   help_entry_<N>    for the N-th of them: its names as listed (-h,--help)
#   help_value_<N>    the value it takes as --help names it (NAME, FILE), or empty
#   help_text_<N>     its description, the lines joined
#   help_machines     the paragraph that names the machines, joined
# (texts with ";", "[" and "]" kept as <semicolon>, <lbracket> and <rbracket>:
# help_plain(VAR) gives them back)
# and stops the build with a message when --help lists no option.
function(help_options program)
  execute_process(COMMAND ${program} --help RESULT_VARIABLE result OUTPUT_VARIABLE help
                  ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${program} --help gave ${result}: ${errors}")
  endif()
  # Kept out of CMake's list syntax: ";" and square brackets.
  string(REPLACE ";" "<semicolon>" help "${help}")
  string(REPLACE "[" "<lbracket>" help "${help}")
  string(REPLACE "]" "<rbracket>" help "${help}")
  string(REPLACE "\n" ";" lines "${help}")
  set(names "")
  set(count 0)
  set(section "")
  set(machines "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^Options:")
      set(section options)
    elseif(line MATCHES "^Machines:(.*)$")
      set(section machines)
      string(STRIP "${CMAKE_MATCH_1}" machines)
    elseif(line STREQUAL "")
      set(section "")
    elseif(section STREQUAL "options" AND
           line MATCHES "^  ((-[A-Za-z],)?(--[a-z][a-z0-9-]*)(,--[a-z][a-z0-9-]*)*)( ([^ ]+))?( +(.*))?$")
      math(EXPR count "${count} + 1")
      list(APPEND names ${CMAKE_MATCH_3})
      set(entry_${count} "${CMAKE_MATCH_1}")
      set(value_${count} "${CMAKE_MATCH_6}")
      string(STRIP "${CMAKE_MATCH_8}" text_${count})
    elseif(section STREQUAL "options" AND count GREATER 0 AND line MATCHES "^   +(.*)$")
      string(STRIP "${text_${count}} ${CMAKE_MATCH_1}" text_${count})
    elseif(section STREQUAL "machines")
      string(STRIP "${machines} ${line}" machines)
    endif()
  endforeach()
  if(count EQUAL 0)
    message(FATAL_ERROR "${program} --help lists no options:\n${help}")
  endif()
  set(help_names "${names}" PARENT_SCOPE)
  set(help_machines "${machines}" PARENT_SCOPE)
  foreach(index RANGE 1 ${count})
    set(help_entry_${index} "${entry_${index}}" PARENT_SCOPE)
    set(help_value_${index} "${value_${index}}" PARENT_SCOPE)
    set(help_text_${index} "${text_${index}}" PARENT_SCOPE)
  endforeach()
endfunction()

# The text of VAR with the characters help_options keeps out of lists.
macro(help_plain var)
  string(REPLACE "<semicolon>" ";" ${var} "${${var}}")
  string(REPLACE "<lbracket>" "[" ${var} "${${var}}")
  string(REPLACE "<rbracket>" "]" ${var} "${${var}}")
endmacro()
