// SPDX-License-Identifier: GPL-2.0-or-later
// What the batch file's helper programs share: DOS's character output and
// the program's command tail.
#pragma once

#include "pc/pc.h"

namespace dosbox_helper {

// Writes a character to standard output (INT 21h AH=02h), which the batch
// file may send to a file.
void WriteCharacter(char character);

// The command tail in the program segment prefix: its length and the
// character at an index.
struct CommandTail {
  uint16_t prefix;
  uint8_t length;
  char At(uint16_t index) const;
};
CommandTail ReadCommandTail();

}  // namespace dosbox_helper
