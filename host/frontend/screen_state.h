// SPDX-License-Identifier: GPL-2.0-or-later
// What decides whether a front end's picture has changed: the adapter's
// change count and mode, the cursor, and (for front ends that show it) the
// blink phase of text modes.
#pragma once

#include <cstdint>

#include "emu/machine.h"
#include "host/frontend/frame.h"

namespace host {

struct ScreenState {
  uint64_t changeCount = 0;
  uint8_t mode = 0;
  int cursorRow = 0;
  int cursorColumn = 0;
  bool cursorVisible = false;
  uint8_t cursorStart = 0;
  uint8_t cursorEnd = 0;
  BlinkPhase phase;
  bool operator==(const ScreenState&) const = default;
};

// Graphics modes have no cursor and no blinking: only the count and mode.
ScreenState StateOf(const emu::Machine& machine, bool withBlinkPhase);

}  // namespace host
