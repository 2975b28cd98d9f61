// SPDX-License-Identifier: GPL-2.0-or-later
// INT n from a register record.
//
// The helper loads AX, BX, CX, DX, SI, DI, BP, DS, ES and the status flags
// (carry, parity, auxiliary, zero, sign, overflow) from the record, executes
// INT n and stores the same registers and the flags back.  The interrupt flag
// stays as the caller has it, the direction flag clear.  A DS or ES of 0 in
// the record stands for the program's own segment: a record that names no
// segment leaves the services the program's data, as a service without a
// pointer expects nothing else.  The whole of every 32-bit register, FS and
// GS survive the call: a BIOS written for the 8086 need not keep the high
// words.
//
// The interrupt number is an immediate of the INT instruction, so the helper
// writes it into its own code; the jump after the write flushes the
// prefetch queue of the processors that do not notice such a write.
#include "pc/pc.h"

extern "C" void RealPcInterrupt(uint32_t number, pc::Registers* registers);

static_assert(sizeof(pc::Registers) == 20);
static_assert(__builtin_offsetof(pc::Registers, ax) == 0);
static_assert(__builtin_offsetof(pc::Registers, bx) == 2);
static_assert(__builtin_offsetof(pc::Registers, cx) == 4);
static_assert(__builtin_offsetof(pc::Registers, dx) == 6);
static_assert(__builtin_offsetof(pc::Registers, si) == 8);
static_assert(__builtin_offsetof(pc::Registers, di) == 10);
static_assert(__builtin_offsetof(pc::Registers, bp) == 12);
static_assert(__builtin_offsetof(pc::Registers, ds) == 14);
static_assert(__builtin_offsetof(pc::Registers, es) == 16);
static_assert(__builtin_offsetof(pc::Registers, flags) == 18);

// Stack on entry: return address (4 bytes), the number, the record.  After
// PUSHAL and the four segment registers the number is at 44(%esp).
asm(R"(
  .pushsection .text
  .code16
  .globl RealPcInterrupt
RealPcInterrupt:
  pushal
  pushw %ds
  pushw %es
  pushw %fs
  pushw %gs
  movb 44(%esp), %al
  movb %al, RealPcInterruptNumber
  jmp 1f
1:
  movw 48(%esp), %si
  pushw %si
  pushfw
  popw %ax
  andw $0x0200, %ax
  movw 18(%si), %bx
  andw $0x08D5, %bx
  orw %bx, %ax
  pushw %ax
  movw %ds, %ax
  movw 14(%si), %bx
  testw %bx, %bx
  jnz 2f
  movw %ax, %bx
2:
  pushw %bx
  movw 16(%si), %bx
  testw %bx, %bx
  jnz 3f
  movw %ax, %bx
3:
  movw %bx, %es
  movw 0(%si), %ax
  movw 2(%si), %bx
  movw 4(%si), %cx
  movw 6(%si), %dx
  movw 10(%si), %di
  movw 12(%si), %bp
  movw 8(%si), %si
  popw %ds
  popfw
  .byte 0xCD
RealPcInterruptNumber:
  .byte 0
  pushfw
  pushw %ds
  pushw %si
  pushw %bp
  movw %sp, %bp
  movw 8(%bp), %si
  pushw %ss
  popw %ds
  movw %ax, 0(%si)
  movw %bx, 2(%si)
  movw %cx, 4(%si)
  movw %dx, 6(%si)
  movw %di, 10(%si)
  movw %es, 16(%si)
  popw 12(%si)
  popw 8(%si)
  popw 14(%si)
  popw 18(%si)
  popw %si
  popw %gs
  popw %fs
  popw %es
  popw %ds
  popal
  retl
  .code16gcc
  .popsection
)");

namespace pc {

void Interrupt(uint8_t number, Registers& registers) { RealPcInterrupt(number, &registers); }

}  // namespace pc
