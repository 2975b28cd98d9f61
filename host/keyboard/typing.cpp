// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/keyboard/typing.h"

namespace host {

void PressCombo(emu::Machine& machine, const KeyCombo& combo) {
  for (uint8_t modifier : combo.modifiers) machine.Keyboard().KeyDown(modifier);
  machine.Keyboard().KeyDown(combo.key);
}

void ReleaseCombo(emu::Machine& machine, const KeyCombo& combo) {
  machine.Keyboard().KeyUp(combo.key);
  for (auto modifier = combo.modifiers.rbegin(); modifier != combo.modifiers.rend(); ++modifier) {
    machine.Keyboard().KeyUp(*modifier);
  }
}

void TypeCombo(emu::Machine& machine, const KeyCombo& combo) {
  if (combo.key == 0) return;
  PressCombo(machine, combo);
  ReleaseCombo(machine, combo);
}

}  // namespace host
