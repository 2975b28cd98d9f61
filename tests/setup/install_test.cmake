cmake_minimum_required(VERSION 3.25)
# `cmake --install` puts both programs in <prefix>/bin, where they run.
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
endforeach()
file(REMOVE_RECURSE ${prefix})
