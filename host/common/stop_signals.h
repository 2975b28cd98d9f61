// SPDX-License-Identifier: GPL-2.0-or-later
// SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGUSR1 end a run the same way
// whatever shows it (a window, the terminal, nothing): the program stops at
// its next seam call, the requested outputs are written as at a time-out,
// and the exit status is 128 + the signal's number.  The first one decides;
// those after it change nothing, so that the run still ends as the first
// asked (the terminal given back, the outputs written).
//
// A signal also interrupts what the host is blocked in (the handlers do not
// restart system calls), and from the first one on the host's thread is
// interrupted every TickInterval: an output that waits for a reader (a
// FIFO nobody opens) or a terminal that no longer reads gives up, so a
// stopped run ends within a second whatever it writes to.  Code that
// retries a call interrupted (EINTR) stops retrying once
// StopSignalReceived() is not 0.
//
// A lost display (the window's X server gone) stops the run the same way,
// with a status of its own.
#pragma once

#include <array>
#include <chrono>
#include <csignal>

#include "emu/machine.h"

namespace host {

class StopSignals {
 public:
  // Takes over the signals until destroyed, which restores what was there.
  // A signal ignored when the process started (nohup, trap '') stays
  // ignored.  Made on the host's own thread, which the signals interrupt.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Stops the machine's program soon after a stop: a watch every
  // WatchIntervalNs of virtual time.
  void Watch(emu::Machine& machine);

  static constexpr std::array<int, 5> Numbers = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1};
  static constexpr emu::TimeNs WatchIntervalNs = 10 * emu::NsPerMs;
  // How often a stopped run's thread is interrupted (by SIGALRM).
  static constexpr std::chrono::microseconds TickInterval{50'000};

 private:
  std::array<struct sigaction, Numbers.size()> previous_{};
  struct sigaction previousAlarm_ {};
};

// What StopSignalReceived() holds after a lost display rather than a signal.
constexpr int LostDisplayStop = -1;

// The first stop since StopSignals took over: the signal's number,
// LostDisplayStop, or 0 for none yet.  For waits of the host's own (a front
// end showing the last screen) and retries of interrupted calls, which end
// once it is not 0.
int StopSignalReceived();

// Stops the run because the display it was shown on is gone; the first
// stop still decides.  Callable from any thread, not from a signal handler.
void StopForLostDisplay();

// The exit status of a run that a stop ended: 128 + N for signal N, 69
// (EX_UNAVAILABLE) for a lost display.  Only once StopSignalReceived() is
// not 0.
int StopExitStatus();

}  // namespace host
