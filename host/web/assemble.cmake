# SPDX-License-Identifier: GPL-2.0-or-later
cmake_minimum_required(VERSION 3.25)
# Puts a program's page together: the page's markup with its script and the
# host (the WebAssembly inside it) inline, so that one file is the page.
file(READ ${TEMPLATE} page)
file(READ ${PAGE_SCRIPT} page_script)
file(READ ${HOST_SCRIPT} host_script)
foreach(script page_script host_script)
  string(FIND "${${script}}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${script} holds </script and cannot stand inline")
  endif()
endforeach()
string(REPLACE "@PROGRAM@" "${PROGRAM}" page "${page}")
# The scripts go in last: their text is not searched for placeholders.
string(FIND "${page}" "@HOST_SCRIPT@" at)
string(SUBSTRING "${page}" 0 ${at} before)
math(EXPR after_at "${at} + 13")
string(SUBSTRING "${page}" ${after_at} -1 rest)
string(FIND "${rest}" "@PAGE_SCRIPT@" at)
string(SUBSTRING "${rest}" 0 ${at} middle)
math(EXPR after_at "${at} + 13")
string(SUBSTRING "${rest}" ${after_at} -1 tail)
file(WRITE ${OUTPUT} "${before}${host_script}${middle}${page_script}${tail}")
