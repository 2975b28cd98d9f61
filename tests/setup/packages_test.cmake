# SPDX-License-Identifier: GPL-2.0-or-later
cmake_minimum_required(VERSION 3.25)
# The main package list (scripts/packages.txt) holds what building and running
# the programs need; what only the tests, benchmarks and outside tools of the
# tests need belongs in scripts/test-packages.txt, so that a user's set-up
# installs none of it.
file(STRINGS ${SOURCE_DIR}/scripts/packages.txt main_packages REGEX "^[^#]")
file(STRINGS ${SOURCE_DIR}/scripts/test-packages.txt test_packages REGEX "^[^#]")

# Packages (by name pattern) that nothing but a test or a benchmark needs.
set(test_only_patterns
  "^libgtest" "^libgmock" "^googletest" "^libbenchmark" "^xvfb$" "^xauth$" "^xdotool$" "^tmux$"
  "^dosbox" "^chromium" "^emscripten" "^clang" "^libclang-rt" "^llvm" "^lcov$" "^valgrind$")

set(faults "")
foreach(package ${main_packages})
  if(package IN_LIST test_packages)
    list(APPEND faults "${package} is in both lists")
  endif()
  foreach(pattern ${test_only_patterns})
    if(package MATCHES "${pattern}")
      list(APPEND faults "${package} is needed only by tests: move it to scripts/test-packages.txt")
    endif()
  endforeach()
endforeach()
foreach(needed libgtest-dev libgmock-dev libbenchmark-dev)
  if(NOT needed IN_LIST test_packages)
    list(APPEND faults "${needed} is missing from scripts/test-packages.txt")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
