# SPDX-License-Identifier: GPL-2.0-or-later
# The link step refuses a .COM that DOS could not load: a program whose file,
# or whose uninitialised data, leaves no room for the stack in its 64 KB
# segment fails with a message naming the file, and leaves no file behind.
#   cmake -DCOMPILER=g++ -DLINKER=ld -DSOURCE_DIR=... -DWORK_DIR=... -P com_size_limit.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# name | definition that makes it too big | what the message must say
set(cases
  "FILE.COM|unsigned char Filler[60000] = {1}|do not fit in the 64 KB segment"
  "STACK.COM|unsigned char Filler[60000]|do not fit in the 64 KB segment")
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 definition)
  list(GET fields 2 expected)
  file(WRITE ${WORK_DIR}/${name}.cpp
    "${definition};\nextern \"C\" void ProgramMain() { Filler[1] = Filler[0]; }\n")
  execute_process(
    COMMAND ${COMPILER} -m16 -march=i386 -ffreestanding -fno-pic -fno-asynchronous-unwind-tables
            -Os -c ${WORK_DIR}/${name}.cpp -o ${WORK_DIR}/${name}.o
    RESULT_VARIABLE compiled)
  execute_process(
    COMMAND ${COMPILER} -m16 -march=i386 -ffreestanding -fno-pic -fno-asynchronous-unwind-tables
            -Os -I${SOURCE_DIR} -c ${SOURCE_DIR}/realpc/startup.cpp -o ${WORK_DIR}/startup.o
    RESULT_VARIABLE compiled_startup)
  if(NOT compiled EQUAL 0 OR NOT compiled_startup EQUAL 0)
    message(FATAL_ERROR "${name}: the test program did not compile")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DLINKER=${LINKER} -DSCRIPT=${SOURCE_DIR}/realpc/com.ld
            -DOUTPUT=${WORK_DIR}/${name} "-DOBJECTS=${WORK_DIR}/startup.o|${WORK_DIR}/${name}.o"
            -P ${SOURCE_DIR}/realpc/link_com.cmake
    RESULT_VARIABLE linked OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(linked EQUAL 0)
    message(FATAL_ERROR "${name}: linked although it does not fit:\n${output}")
  endif()
  string(FIND "${output}" "${expected}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${name}: the message does not say \"${expected}\":\n${output}")
  endif()
  if(EXISTS ${WORK_DIR}/${name} OR EXISTS ${WORK_DIR}/${name}.partial)
    message(FATAL_ERROR "${name}: a file was left behind")
  endif()
  message(STATUS "${name}: refused")
endforeach()
