// SPDX-License-Identifier: GPL-2.0-or-later
// The DOS services (INT 20h, INT 21h) that DOS programs on this PC use.
#include "emu/dos.h"

#include "emu/costs.h"
#include "emu/machine.h"

namespace emu {

namespace {

constexpr uint8_t DosVector = 0x21;
constexpr uint8_t TerminateVector = 0x20;
constexpr uint8_t VideoVector = 0x10;

constexpr uint8_t FunctionTerminateOld = 0x00;
constexpr uint8_t FunctionWriteCharacter = 0x02;
constexpr uint8_t FunctionWriteString = 0x09;
constexpr uint8_t FunctionSetVector = 0x25;
constexpr uint8_t FunctionVersion = 0x30;
constexpr uint8_t FunctionGetVector = 0x35;
constexpr uint8_t FunctionAllocate = 0x48;
constexpr uint8_t FunctionFree = 0x49;
constexpr uint8_t FunctionTerminate = 0x4C;

constexpr uint8_t VideoTeletype = 0x0E;
constexpr uint8_t StringTerminator = '$';
// A memory block's header paragraph (the memory control block).
constexpr uint16_t HeaderParagraphs = 1;

}  // namespace

Dos::Dos(Machine& machine) : machine_(machine) {}

// Both handlers capture this, so the Dos object has to outlive the vectors installed here. INT 20h
// ignores the registers and exits with code 0.
void Dos::InstallBios() {
  machine_.InstallBiosVector(DosVector,
                             [this](pc::Registers& registers) { DosService(registers); });
  machine_.InstallBiosVector(TerminateVector, [this](pc::Registers&) {
    machine_.Spend(BiosServiceCostNs);
    machine_.Exit(0);
  });
}

// The function number comes from AH and results go back through the same registers. Carry is
// touched only by Allocate and Free; the other services leave it as the caller had it.
void Dos::DosService(pc::Registers& registers) {
  machine_.Spend(BiosServiceCostNs);
  const uint8_t function = pc::HighByte(registers.ax);
  const uint8_t al = pc::LowByte(registers.ax);
  switch (function) {
    case FunctionTerminateOld:
      machine_.Exit(0);
    case FunctionTerminate:
      machine_.Exit(al);
    case FunctionWriteCharacter:
      WriteCharacter(pc::LowByte(registers.dx));
      pc::SetLowByte(registers.ax, pc::LowByte(registers.dx));
      break;
    case FunctionWriteString: {
      uint16_t offset = registers.dx;
      for (;;) {
        const uint8_t character = machine_.ReadByte(registers.ds, offset);
        if (character == StringTerminator) break;
        WriteCharacter(character);
        // The offset wraps from FFFFh to 0 while DS stays put, so a string is read within its one
        // segment.
        offset = static_cast<uint16_t>(offset + 1);
      }
      pc::SetLowByte(registers.ax, StringTerminator);
      break;
    }
    case FunctionSetVector:
      machine_.PokeVector(al, pc::MakeFarAddress(registers.ds, registers.dx));
      break;
    case FunctionGetVector: {
      const pc::FarAddress vector = machine_.PeekVector(al);
      registers.es = pc::SegmentOf(vector);
      registers.bx = pc::OffsetOf(vector);
      break;
    }
    case FunctionVersion:
      // MakeWord takes the high byte first: version 5.0 gives AX = 0005h, which is AL = 5 and AH =
      // 0.
      registers.ax = pc::MakeWord(VersionMinor, VersionMajor);
      registers.bx = 0;
      registers.cx = 0;
      break;
    case FunctionAllocate:
      Allocate(registers);
      break;
    case FunctionFree:
      Free(registers);
      break;
    default:
      // DOS answers functions it does not know with AL = 0.
      pc::SetLowByte(registers.ax, 0);
      break;
  }
}

// A fresh register set carries the video call, so the caller's AX and BX survive each character of
// a string.
void Dos::WriteCharacter(uint8_t character) {
  pc::Registers video{};
  video.ax = pc::MakeWord(VideoTeletype, character);
  video.bx = 0;  // page 0
  machine_.CallVector(VideoVector, video);
}

void Dos::Allocate(pc::Registers& registers) {
  const uint32_t wanted = registers.bx;
  // First fit over the gaps between the blocks, each block with its header.
  uint32_t gapStart = ArenaFirstSegment;
  uint32_t largest = 0;
  auto consider = [&](uint32_t gapEnd) -> bool {
    // The comparison keeps the unsigned subtraction from wrapping to a huge room when a gap cannot
    // hold even a header.
    const uint32_t room =
        gapEnd > gapStart + HeaderParagraphs ? gapEnd - gapStart - HeaderParagraphs : 0;
    if (room >= wanted) {
      const auto segment = static_cast<uint16_t>(gapStart + HeaderParagraphs);
      blocks_[segment] = static_cast<uint16_t>(wanted);
      registers.ax = segment;
      registers.flags &= static_cast<uint16_t>(~pc::CarryFlag);
      return true;
    }
    if (room > largest) largest = room;
    return false;
  };
  for (const auto& [segment, paragraphs] : blocks_) {
    // A gap ends at the next block's header, one paragraph below its data segment.
    if (consider(segment - HeaderParagraphs)) return;
    gapStart = static_cast<uint32_t>(segment) + paragraphs;
  }
  if (consider(ArenaEndSegment)) return;
  registers.ax = ErrorInsufficientMemory;
  // The empty arena offers 7FFFh paragraphs, so BX = FFFFh always fails and thereby asks for the
  // largest free size.
  registers.bx = static_cast<uint16_t>(largest);
  registers.flags |= pc::CarryFlag;
}

void Dos::Free(pc::Registers& registers) {
  // ES must be exactly a segment Allocate returned. Erasing the entry is enough to join the space
  // with free neighbours, as the next Allocate measures the gaps anew.
  if (blocks_.erase(registers.es) == 0) {
    registers.ax = ErrorInvalidBlock;
    registers.flags |= pc::CarryFlag;
    return;
  }
  registers.flags &= static_cast<uint16_t>(~pc::CarryFlag);
}

}  // namespace emu
