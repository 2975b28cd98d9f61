// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pacing/wall_sleep.h"
#include "host/web/browser.h"

namespace host {

// A page sleeps by handing control back to the browser.
void SleepUntil(std::chrono::steady_clock::time_point wall) {
  // The person's input ends a wait early; this one lasts.
  for (auto now = std::chrono::steady_clock::now(); wall > now;
       now = std::chrono::steady_clock::now()) {
    page_wait(std::chrono::duration<double, std::milli>(wall - now).count());
  }
}

}  // namespace host
