# SPDX-License-Identifier: GPL-2.0-or-later
cmake_minimum_required(VERSION 3.25)
# Every option that --help lists has a row of its own in the README's table of
# options, so that the table keeps up with the options.
execute_process(COMMAND ${PROGRAM} --help RESULT_VARIABLE result OUTPUT_VARIABLE help)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help gave ${result}")
endif()
string(REGEX MATCHALL "\n  (-h,)?--[a-z-]+" listed "${help}")
if(NOT listed)
  message(FATAL_ERROR "no options found in --help:\n${help}")
endif()

file(READ ${SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "\n## Options\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "README.md has no section '## Options'")
endif()
math(EXPR start "${start} + 1")
string(SUBSTRING "${readme}" ${start} -1 rest)
string(FIND "${rest}" "\n## " end)
string(SUBSTRING "${rest}" 0 ${end} section)

set(missing "")
foreach(entry ${listed})
  string(REGEX REPLACE ".*(--[a-z-]+)$" "\\1" option "${entry}")
  # A table row that starts with the option, alone or among others.
  if(NOT section MATCHES "\n\\| [^\n|]*`${option}[ `]")
    list(APPEND missing ${option})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "README.md's table of options lacks: ${missing}")
endif()
