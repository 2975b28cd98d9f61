// SPDX-License-Identifier: GPL-2.0-or-later
// Puts a parsed script's commands on the machine's event queue, each at its
// virtual time after the program's start.
#pragma once

#include <functional>

#include "emu/machine.h"
#include "host/keyboard/typing.h"
#include "host/script/script.h"

namespace host {

// How long a scripted `key` holds the key down before releasing it.
constexpr emu::TimeNs KeyHoldNs = 20 * emu::NsPerMs;

// A `dump` or `screenshot` command, run when its time comes.
using ScreenWriter = std::function<void(const WriteAction&)>;

void ScheduleScript(emu::Machine& machine, const Script& script, emu::TimeNs startNs,
                    ScreenWriter writeScreen);

}  // namespace host
