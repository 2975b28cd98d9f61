// SPDX-License-Identifier: GPL-2.0-or-later
// Virtual time of the emulated PC: one integer clock in nanoseconds.
#pragma once

#include <cstdint>

namespace emu {

using TimeNs = uint64_t;

constexpr TimeNs NsPerUs = 1000;
constexpr TimeNs NsPerMs = 1000 * NsPerUs;
constexpr TimeNs NsPerSecond = 1000 * NsPerMs;
constexpr TimeNs NeverNs = UINT64_MAX;

}  // namespace emu
