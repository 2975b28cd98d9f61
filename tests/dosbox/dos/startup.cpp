// SPDX-License-Identifier: GPL-2.0-or-later
// STARTUP.COM [N]: the video mode and cursor shape of the emulated PC's
// start-up screen, so that a program started next finds them: BIOS mode N
// (hexadecimal) when given, then the cursor shape that the start-up screen
// has in the mode in force, lines 11-12 in mode 7 and 6-7 in the others
// (DOSBox gives every text mode 6-7, mode 7's too).
#include "tests/dosbox/dos/dos_calls.h"

namespace {

constexpr uint8_t VideoInterrupt = 0x10;
constexpr uint8_t SetModeService = 0x00;
constexpr uint8_t CursorShapeService = 0x01;
constexpr uint16_t BiosDataSegment = 0x0040;
constexpr uint16_t ModeOffset = 0x49;
constexpr uint8_t MonoTextMode = 0x07;
constexpr uint16_t MonoCursor = 0x0B0C;
constexpr uint16_t ColourCursor = 0x0607;

// The value of a hexadecimal digit; -1 for any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void Video(uint16_t ax, uint16_t cx) {
  pc::Registers r{};
  r.ax = ax;
  r.cx = cx;
  pc::Interrupt(VideoInterrupt, r);
}

}  // namespace

extern "C" void ProgramMain() {
  const dosbox_helper::CommandTail tail = dosbox_helper::ReadCommandTail();
  bool given = false;
  uint8_t mode = 0;
  for (uint16_t i = 0; i < tail.length; ++i) {
    const int digit = HexDigit(tail.At(i));
    if (digit < 0) continue;
    mode = static_cast<uint8_t>(mode * 16 + digit);
    given = true;
  }
  if (given) Video(pc::MakeWord(SetModeService, mode), 0);
  const bool mono = pc::ReadByte(BiosDataSegment, ModeOffset) == MonoTextMode;
  Video(pc::MakeWord(CursorShapeService, 0), mono ? MonoCursor : ColourCursor);
  pc::Exit(0);
}
