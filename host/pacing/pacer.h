// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps virtual time in step with wall time for interactive and --realtime
// runs: when the program runs ahead, the host sleeps.
#pragma once

#include <chrono>

#include "emu/time.h"

namespace host {

class Pacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Virtual time startNs corresponds to the wall time of construction.
  explicit Pacer(emu::TimeNs startNs);
  // Sleeps until the wall clock has reached virtual time nowNs.  When the
  // program has fallen behind (a slow host) it does not sleep, and it forgets
  // a lag of more than a moment so that it never races to catch up.
  void WaitFor(emu::TimeNs nowNs);

  // The wall time at which virtual time reaches virtualNs, and back.
  Clock::time_point WallAt(emu::TimeNs virtualNs) const;
  emu::TimeNs VirtualAt(Clock::time_point wall) const;
  // Forgets a lag of more than a moment behind the wall clock at nowNs, as
  // WaitFor does, without sleeping.
  void ForgetLag(emu::TimeNs nowNs, Clock::time_point wall);

 private:
  Clock::time_point wallStart_;
  emu::TimeNs virtualStartNs_;
};

}  // namespace host
