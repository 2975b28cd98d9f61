// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/stop_signals.h"

#include <atomic>

namespace host {

namespace {

std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void OnStopSignal(int number) {
  int none = 0;
  if (!received.compare_exchange_strong(none, number)) {
    // Asked twice: whatever holds the host up, the user wants out now.
    ::signal(number, SIG_DFL);
    ::raise(number);
  }
}

struct Watcher {
  emu::Machine& machine;
  emu::TimeNs atNs;
  void operator()() const {
    if (received.load() != 0) {
      machine.RequestStop(emu::StopReason::Signalled);
      return;
    }
    machine.ScheduleAt(atNs + StopSignals::WatchIntervalNs,
                       Watcher{machine, atNs + StopSignals::WatchIntervalNs});
  }
};

}  // namespace

StopSignals::StopSignals() {
  received.store(0);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls go on: the run ends at its next seam call.
  action.sa_flags = SA_RESTART;
  for (size_t index = 0; index < Numbers.size(); ++index) {
    ::sigaction(Numbers[index], nullptr, &previous_[index]);
    // A signal ignored from the start stays ignored (nohup, a shell's
    // background job).
    if (previous_[index].sa_handler == SIG_IGN) continue;
    ::sigaction(Numbers[index], &action, nullptr);
  }
}

StopSignals::~StopSignals() {
  for (size_t index = 0; index < Numbers.size(); ++index) {
    ::sigaction(Numbers[index], &previous_[index], nullptr);
  }
}

void StopSignals::Watch(emu::Machine& machine) {
  const emu::TimeNs firstNs = machine.NowNs() + WatchIntervalNs;
  machine.ScheduleAt(firstNs, Watcher{machine, firstNs});
}

int StopSignalReceived() { return received.load(); }

}  // namespace host
