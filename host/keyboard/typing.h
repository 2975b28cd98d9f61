// SPDX-License-Identifier: GPL-2.0-or-later
// Typing a key combination on the emulated keyboard, for scripts and front
// ends alike.
#pragma once

#include <cstdint>

#include "emu/machine.h"
#include "host/keyboard/pc_keys.h"

namespace host {

// The strokes of a combo, each handed to stroke(scanCode, down), for a
// caller that does more with each key than the keyboard does (writing it
// down).  Pressing: its modifiers in order, then the key.
template <typename Stroke>
void PressStrokes(const KeyCombo& combo, Stroke&& stroke) {
  for (uint8_t modifier : combo.modifiers) stroke(modifier, true);
  stroke(combo.key, true);
}
// Releasing: the key, then its modifiers in reverse order.
template <typename Stroke>
void ReleaseStrokes(const KeyCombo& combo, Stroke&& stroke) {
  stroke(combo.key, false);
  for (auto modifier = combo.modifiers.rbegin(); modifier != combo.modifiers.rend(); ++modifier) {
    stroke(*modifier, false);
  }
}
// Both at once, for a key typed on a host that reports no releases.
template <typename Stroke>
void TypeStrokes(const KeyCombo& combo, Stroke&& stroke) {
  if (combo.key == 0) return;
  PressStrokes(combo, stroke);
  ReleaseStrokes(combo, stroke);
}

// One key going down or up on the machine's keyboard.
void StrokeKey(emu::Machine& machine, uint8_t scanCode, bool down);

// The strokes above on the machine's keyboard.
void PressCombo(emu::Machine& machine, const KeyCombo& combo);
void ReleaseCombo(emu::Machine& machine, const KeyCombo& combo);
void TypeCombo(emu::Machine& machine, const KeyCombo& combo);

}  // namespace host
