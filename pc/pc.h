// SPDX-License-Identifier: GPL-2.0-or-later
// The PC as a DOS program sees it, and nothing more.
//
// Programs include this header and nothing else from outside their own folder.
// It compiles freestanding (g++ -m16 -ffreestanding -fno-exceptions -fno-rtti):
// only fixed-width integer types and declarations.  On Linux the emulated PC
// (emu/) implements these procedures; a real-PC build provides them over the
// hardware and DOS.
#ifndef PC_PC_H
#define PC_PC_H

#include <stdint.h>

namespace pc {

// The register record of a software interrupt.
struct Registers {
  uint16_t ax;
  uint16_t bx;
  uint16_t cx;
  uint16_t dx;
  uint16_t si;
  uint16_t di;
  uint16_t bp;
  uint16_t ds;
  uint16_t es;
  uint16_t flags;
};

// Bits of the flags word.
constexpr uint16_t CarryFlag = 0x0001;
constexpr uint16_t ZeroFlag = 0x0040;
constexpr uint16_t InterruptFlag = 0x0200;

inline uint8_t HighByte(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
inline uint8_t LowByte(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
inline uint16_t MakeWord(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>((static_cast<uint16_t>(high) << 8) | low);
}
inline void SetHighByte(uint16_t& word, uint8_t high) { word = MakeWord(high, LowByte(word)); }
inline void SetLowByte(uint16_t& word, uint8_t low) { word = MakeWord(HighByte(word), low); }

// Byte access to the I/O ports.
uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

// The processor's interrupt flag (CLI / STI).
void DisableInterrupts();
void EnableInterrupts();

// INT n with a register record: 10h video BIOS, 11h equipment, 16h keyboard
// BIOS, 21h DOS.  The record carries the results back.
void Interrupt(uint8_t number, Registers& registers);

// Real-mode memory by segment and offset: the BIOS data area, ROM bytes,
// tables the BIOS returns pointers to.
uint8_t ReadByte(uint16_t segment, uint16_t offset);
void WriteByte(uint16_t segment, uint16_t offset, uint8_t value);
uint16_t ReadWord(uint16_t segment, uint16_t offset);
void WriteWord(uint16_t segment, uint16_t offset, uint16_t value);

// A real-mode far address: segment in the high word, offset in the low word,
// as an interrupt vector holds it.
using FarAddress = uint32_t;
inline uint16_t SegmentOf(FarAddress address) { return static_cast<uint16_t>(address >> 16); }
inline uint16_t OffsetOf(FarAddress address) { return static_cast<uint16_t>(address & 0xFFFF); }
inline FarAddress MakeFarAddress(uint16_t segment, uint16_t offset) {
  return (static_cast<FarAddress>(segment) << 16) | offset;
}

// An interrupt handler of the program's own.  It runs with interrupts
// disabled, as after a hardware or software interrupt, and returns as IRET.
using InterruptHandler = void (*)();

FarAddress GetVector(uint8_t number);
void SetVector(uint8_t number, FarAddress handler);
// The far address under which a handler of the program's own is installed.
FarAddress HandlerAddress(InterruptHandler handler);
// Calls the handler at a far address as an interrupt would (PUSHF, CALL FAR):
// the way a hook chains to the handler it replaced.
void ChainInterrupt(FarAddress handler);

// Ends the process with a return code (DOS terminate); never returns.
[[noreturn]] void Exit(uint8_t returnCode);

}  // namespace pc

#endif
