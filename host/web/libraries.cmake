# SPDX-License-Identifier: GPL-2.0-or-later
# CLI11 and nlohmann's JSON are header-only: the web build includes Debian's
# copies through a folder of links, so that no other system header comes
# before emscripten's own.
set(header_links ${CMAKE_BINARY_DIR}/system-headers)
foreach(library CLI nlohmann)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "/usr/include/${library} not found: install libcli11-dev and nlohmann-json3-dev")
  endif()
  file(MAKE_DIRECTORY ${header_links})
  file(CREATE_LINK /usr/include/${library} ${header_links}/${library} SYMBOLIC)
endforeach()
add_library(header_libraries INTERFACE)
target_include_directories(header_libraries SYSTEM INTERFACE ${header_links})
