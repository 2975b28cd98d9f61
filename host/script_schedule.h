// Puts a parsed script's commands on the machine's event queue, each at its
// virtual time after the program's start.
#pragma once

#include <functional>

#include "emu/machine.h"
#include "host/script.h"

namespace host {

// How long a scripted `key` holds the key down before releasing it.
constexpr emu::TimeNs KeyHoldNs = 20 * emu::NsPerMs;

// A `dump` or `screenshot` command, run when its time comes.
using ScreenWriter = std::function<void(const WriteAction&)>;

// Presses a combo: its modifiers in order, then the key.
void PressCombo(emu::Machine& machine, const KeyCombo& combo);
// Releases a combo: the key, then its modifiers in reverse order.
void ReleaseCombo(emu::Machine& machine, const KeyCombo& combo);

void ScheduleScript(emu::Machine& machine, const Script& script, emu::TimeNs startNs,
                    ScreenWriter writeScreen);

}  // namespace host
