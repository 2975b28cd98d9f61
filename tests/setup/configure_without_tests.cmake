# SPDX-License-Identifier: GPL-2.0-or-later
cmake_minimum_required(VERSION 3.25)
# A machine without GoogleTest and Google Benchmark configures a build of both
# programs, with no test or benchmark in it, with the generator of the build
# that runs this test.
set(build ${WORK_DIR}/without-tests)
file(REMOVE_RECURSE ${build})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR}
          -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring without GoogleTest and Benchmark failed:\n${output}")
endif()
if(NOT output MATCHES "tests: OFF, benchmarks: OFF")
  message(FATAL_ERROR "tests or benchmarks still configured:\n${output}")
endif()
# A dry run proves that every step of building the programs is there (Ninja);
# recursive make cannot dry-run a step whose tool an earlier step builds, so
# there the programs must be among the targets the build names.
if(GENERATOR STREQUAL "Ninja")
  execute_process(
    COMMAND ${CMAKE_COMMAND} --build ${build} --target trimscope stickmon -- -n
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
else()
  execute_process(
    COMMAND ${CMAKE_COMMAND} --build ${build} --target help
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT output MATCHES "\\.\\.\\. trimscope\n" OR NOT output MATCHES "\\.\\.\\. stickmon\n")
    set(result "no targets trimscope and stickmon")
  endif()
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "no build of the programs without the tests:\n${output}")
endif()
# The build's rules: Ninja's one file, or the Makefiles' flags and link lines.
file(GLOB_RECURSE rule_files ${build}/build.ninja ${build}/*.make ${build}/link.txt)
if(NOT rule_files)
  message(FATAL_ERROR "no build rules found in ${build}")
endif()
foreach(rule_file ${rule_files})
  file(READ ${rule_file} rules)
  # The libraries by file name (a folder's name may hold the words).
  if(rules MATCHES "lib(gtest|gmock|benchmark)")
    message(FATAL_ERROR "the build without tests still refers to GoogleTest or Benchmark in ${rule_file}")
  endif()
endforeach()
file(REMOVE_RECURSE ${build})
