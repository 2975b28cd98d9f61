// SPDX-License-Identifier: GPL-2.0-or-later
// How the host sleeps until a wall time: a native thread sleeps, a web page
// hands control back to the browser (host/web/page_sleep.cpp).  Each build
// links one of the two.
#pragma once

#include <chrono>

namespace host {

void SleepUntil(std::chrono::steady_clock::time_point wall);

}  // namespace host
