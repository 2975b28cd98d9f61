// SPDX-License-Identifier: GPL-2.0-or-later
// The console's own state, shared by the files that make up the console.
#ifndef TRIMSCOPE_CONSOLE_STATE_H
#define TRIMSCOPE_CONSOLE_STATE_H

#include <stdint.h>

#include "pc/pc.h"
#include "trimscope/console.h"

namespace trimscope {

constexpr uint8_t VideoInterrupt = 0x10;
constexpr uint8_t KeyboardInterrupt = 0x16;
constexpr uint8_t BreakVector = 0x1B;
constexpr uint8_t DisplayPage = 0;

struct ConsoleState {
  ConsoleWindowRect Window;
  uint8_t Attribute;
  bool DirectWrites;
  uint8_t PendingKey;  // second code of an extended key; 0 when none
  uint32_t PassesPerTick;
  uint32_t PassesPerMs;
  pc::FarAddress PreviousBreakHandler;
  bool BreakHooked;
};

extern ConsoleState Console;
// Set by the Ctrl-Break handler, cleared when acted on.
extern volatile uint8_t BreakFlag;

// Acts on a pending Ctrl-Break: "^C" and exit code 255.
void CheckBreak();
void CalibratePause();
void HookBreak();
void UnhookBreak();

}  // namespace trimscope

#endif
