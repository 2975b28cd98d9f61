// SPDX-License-Identifier: GPL-2.0-or-later
// The start-up code of a .COM program.
//
// DOS enters at offset 100h with CS = DS = ES = SS = the program's segment,
// ES:0 the program segment prefix, and gives the program all free memory.
// Before the program runs: the memory block is shrunk to what the program
// needs (code, data, .bss and stack), so that a later DOS allocation
// (INT 21h AH=48h) can succeed; the stack moves to the top of that block
// with the high word of ESP clear (the compiler addresses the stack through
// ESP); .bss is cleared; the constructors run.
//
// A program ends through pc::Exit; one that returns ends with code 0.  When
// DOS cannot give the program the memory it needs, it ends with DOS's error
// code (8: not enough memory).
asm(R"(
  .pushsection .text.com_entry, "ax", @progbits
  .code16
  .globl ComEntry
ComEntry:
  cld
  movw $__memory_paragraphs, %bx
  movb $0x4A, %ah
  int $0x21
  jnc 1f
  movw $NotEnoughMemory, %dx
  movb $0x09, %ah
  int $0x21
  movb $0x08, %al
  movb $0x4C, %ah
  int $0x21
1:
  cli
  movl $__stack_top, %esp
  sti
  xorl %ebp, %ebp
  movw $__bss_start, %di
  movw $__bss_end, %cx
  subw %di, %cx
  xorb %al, %al
  rep stosb
  movw $__init_array_start, %si
2:
  cmpw $__init_array_end, %si
  jae 3f
  calll *(%si)
  addw $4, %si
  jmp 2b
3:
  calll ProgramMain
  movw $0x4C00, %ax
  int $0x21

  .section .rodata
NotEnoughMemory:
  .ascii "Not enough memory\r\n$"
  .code16gcc
  .popsection
)");
