// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/keyboard/typing.h"

namespace host {

// Binds the stroke templates to a machine's keyboard, with StrokeKey as the one place where a
// stroke becomes KeyDown or KeyUp.
void StrokeKey(emu::Machine& machine, uint8_t scanCode, bool down) {
  if (down) {
    machine.Keyboard().KeyDown(scanCode);
  } else {
    machine.Keyboard().KeyUp(scanCode);
  }
}

namespace {

auto KeyboardStroke(emu::Machine& machine) {
  return [&machine](uint8_t code, bool down) { StrokeKey(machine, code, down); };
}

}  // namespace

void PressCombo(emu::Machine& machine, const KeyCombo& combo) {
  PressStrokes(combo, KeyboardStroke(machine));
}

void ReleaseCombo(emu::Machine& machine, const KeyCombo& combo) {
  ReleaseStrokes(combo, KeyboardStroke(machine));
}

// A combo whose key is 0 types nothing, not even its modifiers; PressCombo and ReleaseCombo make
// no such check.
void TypeCombo(emu::Machine& machine, const KeyCombo& combo) {
  TypeStrokes(combo, KeyboardStroke(machine));
}

}  // namespace host
