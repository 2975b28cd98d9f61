# SPDX-License-Identifier: GPL-2.0-or-later
cmake_minimum_required(VERSION 3.25)
# Writes OUTPUT, the bash completion of PROGRAM (the built executable, named
# NAME): the options that PROGRAM --help lists and, for each option that takes
# one of fixed words, the words that PROGRAM itself names when given another
# ("expected auto, window, terminal or none, not '%'"); file names after the
# options that take a FILE.
include(${CMAKE_CURRENT_LIST_DIR}/../man/help_options.cmake)
help_options(${PROGRAM})

set(all_options "")
set(file_options "")
set(other_options "")
set(word_cases "")
set(index 0)
foreach(name IN LISTS help_names)
  math(EXPR index "${index} + 1")
  string(REPLACE "," ";" names "${help_entry_${index}}")
  list(APPEND all_options ${names})
  if(help_value_${index} STREQUAL "")
    continue()
  endif()
  if(help_value_${index} STREQUAL "FILE")
    list(APPEND file_options ${name})
    continue()
  endif()
  # A value that no option takes makes the program say which ones it takes.
  execute_process(COMMAND ${PROGRAM} ${name} % RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE message)
  set(words "")
  set(listed "")
  if(message MATCHES "expected ([^\n]*), not '%'")
    set(listed "${CMAKE_MATCH_1}")
  elseif(message MATCHES "; one of ([^\n]*)")
    set(listed "${CMAKE_MATCH_1}")
  endif()
  if(listed)
    string(REPLACE " or " ", " listed "${listed}")
    string(REPLACE ", " ";" listed "${listed}")
    foreach(word IN LISTS listed)
      if(word MATCHES "^[a-z][a-z0-9-]*$")
        list(APPEND words ${word})
      endif()
    endforeach()
  endif()
  if(words)
    list(JOIN words " " words)
    string(APPEND word_cases "    ${name}) words=\"${words}\" ;;\n")
  else()
    list(APPEND other_options ${name})
  endif()
endforeach()
list(JOIN all_options " " all_options)
list(JOIN file_options "|" file_options)
list(JOIN other_options "|" other_options)
set(file_case "")
if(file_options)
  string(APPEND file_case "    ${file_options})
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- \"\$cur\")
      return ;;
")
endif()
set(other_case "")
if(other_options)
  set(other_case "    ${other_options}) return ;;\n")
endif()
set(function _${NAME}_options)
string(REPLACE "-" "_" function "${function}")
file(WRITE ${OUTPUT} "# bash completion for ${NAME}, written by its build from ${NAME} --help
# and the values ${NAME} names for its options.
${function}() {
  local cur=\"\${COMP_WORDS[COMP_CWORD]}\" prev=\"\"
  local option_index=$((COMP_CWORD - 1))
  # --option=value: bash splits the word at the = sign.
  if [ \"\$cur\" = \"=\" ]; then
    cur=\"\"
  elif [ \"\${COMP_WORDS[option_index]}\" = \"=\" ]; then
    option_index=$((option_index - 1))
  fi
  [ \"\$option_index\" -gt 0 ] && prev=\"\${COMP_WORDS[option_index]}\"
  local words=\"\"
  case \"\$prev\" in
${word_cases}${file_case}${other_case}    *) words=\"${all_options}\" ;;
  esac
  mapfile -t COMPREPLY < <(compgen -W \"\$words\" -- \"\$cur\")
}
complete -F ${function} ${NAME}
")
