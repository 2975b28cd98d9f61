// SPDX-License-Identifier: GPL-2.0-or-later
// CURSHAPE.COM: writes the cursor shape's bytes of the BIOS data area, the
// start line's (0040:0061) and the end line's (0040:0060), in decimal on one
// line to standard output, which the batch file sends to a file: the shape
// a program left, read without touching the screen.
#include "tests/dosbox/dos/dos_calls.h"

namespace {

using dosbox_helper::WriteCharacter;

constexpr uint16_t BiosDataSegment = 0x0040;
constexpr uint16_t CursorEndOffset = 0x60;
constexpr uint16_t CursorStartOffset = 0x61;

void WriteNumber(uint8_t value) {
  if (value >= 100) WriteCharacter(static_cast<char>('0' + value / 100));
  if (value >= 10) WriteCharacter(static_cast<char>('0' + value / 10 % 10));
  WriteCharacter(static_cast<char>('0' + value % 10));
}

}  // namespace

extern "C" void ProgramMain() {
  WriteNumber(pc::ReadByte(BiosDataSegment, CursorStartOffset));
  WriteCharacter(' ');
  WriteNumber(pc::ReadByte(BiosDataSegment, CursorEndOffset));
  WriteCharacter('\r');
  WriteCharacter('\n');
  pc::Exit(0);
}
