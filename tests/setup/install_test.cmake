# SPDX-License-Identifier: GPL-2.0-or-later
cmake_minimum_required(VERSION 3.25)
# `cmake --install` puts both programs in <prefix>/bin, where they run, with
# the SDL module they load at need where they find it.
set(prefix ${WORK_DIR}/install-prefix)
file(REMOVE_RECURSE ${prefix})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()
foreach(program trimscope stickmon)
  execute_process(
    COMMAND ${prefix}/bin/${program} --version
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR NOT output MATCHES "^${program} [0-9]")
    message(FATAL_ERROR "installed ${program} --version gave ${result}: ${output}")
  endif()
  # A host joystick index loads the SDL module to count the host's sticks
  # (no machine has 201 of them); the loader's trace shows which module.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files
            ${prefix}/bin/${program} --joystick 200 --display none
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 64 OR NOT output MATCHES "no host joystick 200")
    message(FATAL_ERROR "installed ${program} did not count the host's joysticks: ${output}")
  endif()
  if(NOT output MATCHES "file=${prefix}/lib[^ ]*/trimscope/[^ ]*sdl[^ ]*\\.so")
    message(FATAL_ERROR "installed ${program} did not load the installed SDL module:\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${prefix})
