# SPDX-License-Identifier: GPL-2.0-or-later
# Compiles every source of the programs' folders as a real-PC build would:
# 16-bit code, no hosted library, no exceptions, no RTTI, no silent narrowing.
file(GLOB program_sources
  ${SOURCE_DIR}/gameport/*.cpp ${SOURCE_DIR}/trimscope/*.cpp ${SOURCE_DIR}/stickmon/*.cpp)
separate_arguments(warnings UNIX_COMMAND "${WARNINGS}")
foreach(source ${program_sources})
  execute_process(
    COMMAND ${COMPILER} -std=c++20 -m16 -ffreestanding -fno-exceptions -fno-rtti -nostdinc++
            -Wall -Wextra -Werror ${warnings} -fsyntax-only -I${SOURCE_DIR} ${source}
    RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "not freestanding: ${source}\n${errors}")
  endif()
  message(STATUS "freestanding: ${source}")
endforeach()
