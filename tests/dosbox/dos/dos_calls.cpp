// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/dosbox/dos/dos_calls.h"

namespace dosbox_helper {

namespace {

// Calls DOS through interrupt 21h and reads the command tail byte by byte from the prefix's
// segment.
constexpr uint8_t DosInterrupt = 0x21;
constexpr uint8_t WriteCharacterService = 0x02;
constexpr uint8_t GetPrefixService = 0x62;
constexpr uint16_t TailLengthOffset = 0x80;
constexpr uint16_t TailOffset = 0x81;

}  // namespace

void WriteCharacter(char character) {
  pc::Registers r{};
  r.ax = pc::MakeWord(WriteCharacterService, 0);
  r.dx = static_cast<uint8_t>(character);
  pc::Interrupt(DosInterrupt, r);
}

char CommandTail::At(uint16_t index) const {
  // The index counts from the byte after the length, so a blank typed before the arguments is
  // character 0; callers keep it below length.
  return static_cast<char>(pc::ReadByte(prefix, static_cast<uint16_t>(TailOffset + index)));
}

CommandTail ReadCommandTail() {
  pc::Registers r{};
  r.ax = pc::MakeWord(GetPrefixService, 0);
  pc::Interrupt(DosInterrupt, r);
  return CommandTail{r.bx, pc::ReadByte(r.bx, TailLengthOffset)};
}

}  // namespace dosbox_helper
