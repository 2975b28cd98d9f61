// SPDX-License-Identifier: GPL-2.0-or-later
// SHOWCMD.COM NAME: writes the line "C:\>NAME", as the shell shows a command
// typed at its prompt, so that a program started next finds the start-up
// screen of the emulated PC (a batch file cannot echo the ">").
#include "tests/dosbox/dos/dos_calls.h"

using dosbox_helper::WriteCharacter;

extern "C" void ProgramMain() {
  const dosbox_helper::CommandTail tail = dosbox_helper::ReadCommandTail();
  for (const char* c = "C:\\>"; *c != 0; ++c) WriteCharacter(*c);
  bool leading = true;
  for (uint16_t i = 0; i < tail.length; ++i) {
    const char c = tail.At(i);
    if (leading && c == ' ') continue;
    leading = false;
    WriteCharacter(c);
  }
  WriteCharacter('\r');
  WriteCharacter('\n');
  pc::Exit(0);
}
