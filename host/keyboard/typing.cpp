#include "host/keyboard/typing.h"

namespace host {

void PressCombo(emu::Machine& machine, const KeyCombo& combo) {
  for (uint8_t modifier : combo.modifiers) machine.Keys().KeyDown(modifier);
  machine.Keys().KeyDown(combo.key);
}

void ReleaseCombo(emu::Machine& machine, const KeyCombo& combo) {
  machine.Keys().KeyUp(combo.key);
  for (auto modifier = combo.modifiers.rbegin(); modifier != combo.modifiers.rend(); ++modifier) {
    machine.Keys().KeyUp(*modifier);
  }
}

void TypeCombo(emu::Machine& machine, const KeyCombo& combo) {
  if (combo.key == 0) return;
  PressCombo(machine, combo);
  ReleaseCombo(machine, combo);
}

}  // namespace host
