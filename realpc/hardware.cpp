// SPDX-License-Identifier: GPL-2.0-or-later
// The seam over the processor: I/O ports, the interrupt flag, real-mode
// memory and the end of the process.
//
// Far memory goes through FS, which neither the compiler nor the BIOS uses
// for the program; DS, ES and SS stay the program's own segment, as the
// compiled code expects.  Offsets are zero-extended into 32-bit registers:
// the compiled code addresses memory with 32-bit registers.
#include "pc/pc.h"

namespace pc {

uint8_t PortIn(uint16_t port) {
  uint8_t value;
  asm volatile("inb %w1, %b0" : "=a"(value) : "d"(port) : "memory");
  return value;
}

void PortOut(uint16_t port, uint8_t value) {
  asm volatile("outb %b0, %w1" : : "a"(value), "d"(port) : "memory");
}

void DisableInterrupts() { asm volatile("cli" : : : "memory"); }
void EnableInterrupts() { asm volatile("sti" : : : "memory"); }

uint8_t ReadByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %b0"
               : "=q"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

void WriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%1)"
               :
               : "r"(segment), "r"(static_cast<uint32_t>(offset)), "q"(value)
               : "memory");
}

uint16_t ReadWord(uint16_t segment, uint16_t offset) {
  uint16_t value;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %w0"
               : "=r"(value)
               : "r"(segment), "r"(static_cast<uint32_t>(offset))
               : "memory");
  return value;
}

void WriteWord(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%1)"
               :
               : "r"(segment), "r"(static_cast<uint32_t>(offset)), "r"(value)
               : "memory");
}

// INT 21h AH=4Ch: terminate with a return code.
void Exit(uint8_t returnCode) {
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | returnCode)));
  __builtin_unreachable();
}

}  // namespace pc
