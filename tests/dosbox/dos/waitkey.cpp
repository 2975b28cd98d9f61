// SPDX-License-Identifier: GPL-2.0-or-later
// WAITKEY.COM: waits for a key without writing anything, so that the screen
// a program left can be captured before the batch file goes on.
#include "pc/pc.h"

extern "C" void ProgramMain() {
  constexpr uint8_t KeyboardInterrupt = 0x16;
  pc::Registers r{};
  pc::Interrupt(KeyboardInterrupt, r);
  pc::Exit(0);
}
