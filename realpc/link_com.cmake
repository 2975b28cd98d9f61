# SPDX-License-Identifier: GPL-2.0-or-later
# Links a .COM with the tiny-model script and prints its size.  The script
# refuses a program whose code, data and stack pass the one 64 KB segment DOS
# gives a .COM; the file appears only when the link succeeded.
#   cmake -DLINKER=ld -DSCRIPT=com.ld -DOUTPUT=X.COM -DOBJECTS='a.o|b.o' -P link_com.cmake
get_filename_component(name ${OUTPUT} NAME)
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
set(partial ${OUTPUT}.partial)
string(REPLACE "|" ";" objects "${OBJECTS}")
execute_process(
  COMMAND ${LINKER} -m elf_i386 -nostdlib -T ${SCRIPT} -o ${partial} ${objects}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${partial})
  message(FATAL_ERROR "${name}: not linked")
endif()
file(RENAME ${partial} ${OUTPUT})
file(SIZE ${OUTPUT} bytes)
message("${name}: ${bytes} bytes")
