// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pacing/wall_sleep.h"

#include <thread>

namespace host {

// A time already past returns at once, without a sleep.
void SleepUntil(std::chrono::steady_clock::time_point wall) { std::this_thread::sleep_until(wall); }

}  // namespace host
