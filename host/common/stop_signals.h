// SPDX-License-Identifier: GPL-2.0-or-later
// SIGINT, SIGTERM and SIGHUP end a run the same way whatever shows it (a
// window, the terminal, nothing): the program stops at its next seam call,
// the requested outputs are written as at a time-out, and the exit status
// is 128 + the signal's number.  A second signal while the first is still
// being handled ends the process at once, as if nothing caught it.
#pragma once

#include <array>
#include <csignal>

#include "emu/machine.h"

namespace host {

class StopSignals {
 public:
  // Takes over the signals until destroyed, which restores what was there.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Stops the machine's program soon after a signal: a watch every
  // WatchIntervalNs of virtual time.
  void Watch(emu::Machine& machine);

  static constexpr std::array<int, 3> Numbers = {SIGINT, SIGTERM, SIGHUP};
  static constexpr emu::TimeNs WatchIntervalNs = 10 * emu::NsPerMs;

 private:
  std::array<struct sigaction, Numbers.size()> previous_{};
};

// The first stop signal since StopSignals took over, or 0: for waits of the
// host's own (a front end showing the last screen) that must end too.
int StopSignalReceived();

}  // namespace host
