/* SPDX-License-Identifier: GPL-2.0-or-later */
/* The tiny model of a DOS .COM program: DOS loads the file at offset 100h of
   a segment of its own, after the 256-byte program segment prefix, with
   CS = DS = ES = SS.  Code, constants and data come from the file; .bss and
   the stack follow it in the same 64 KB segment. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(ComEntry)

ComStackBytes = 0x2000;

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.text.com_entry))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) .init_array .ctors))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    __bss_end = .;
  }
  __stack_top = ALIGN(__bss_end, 16) + ComStackBytes;
  /* Paragraphs of the program's memory block, from the prefix to the stack's top. */
  __memory_paragraphs = __stack_top / 16;
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) }
}

ASSERT(__stack_top <= 0xFFF0, "code, data and stack do not fit in the 64 KB segment of a .COM")
