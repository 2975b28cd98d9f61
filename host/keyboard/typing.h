// SPDX-License-Identifier: GPL-2.0-or-later
// Typing a key combination on the emulated keyboard, for scripts and front
// ends alike.
#pragma once

#include "emu/machine.h"
#include "host/keyboard/pc_keys.h"

namespace host {

// Presses a combo: its modifiers in order, then the key.
void PressCombo(emu::Machine& machine, const KeyCombo& combo);
// Releases a combo: the key, then its modifiers in reverse order.
void ReleaseCombo(emu::Machine& machine, const KeyCombo& combo);
// Both at once, for a key typed on a host that reports no releases.
void TypeCombo(emu::Machine& machine, const KeyCombo& combo);

}  // namespace host
