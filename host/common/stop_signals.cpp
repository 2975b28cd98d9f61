// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/stop_signals.h"

#include <sys/time.h>

#include <atomic>
#include <cerrno>

#include "host/common/exit_status.h"
#include "host/common/host_thread.h"

namespace host {

namespace {

std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
// Whether StopSignals holds the signals (SIGALRM's handler among them),
// and whether SIGALRM has been armed since it took them.
std::atomic<bool> active{false};
std::atomic<bool> ticking{false};

void StartTicking() {
  if (!active.load() || ticking.exchange(true)) return;
  constexpr auto interval = StopSignals::TickInterval;
  const itimerval every{{0, static_cast<suseconds_t>(interval.count())},
                        {0, static_cast<suseconds_t>(interval.count())}};
  ::setitimer(ITIMER_REAL, &every, nullptr);
}

// Only async-signal-safe calls in the handlers.
void OnStopSignal(int number) {
  const int savedErrno = errno;
  int none = 0;
  if (received.compare_exchange_strong(none, number)) StartTicking();
  PassToHostThread(number);
  errno = savedErrno;
}

void OnTick(int number) {
  const int savedErrno = errno;
  PassToHostThread(number);
  errno = savedErrno;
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
  ticking.store(false);
  BecomeHostThread();
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a call the host is blocked in returns (EINTR).
  action.sa_flags = 0;
  for (size_t index = 0; index < Numbers.size(); ++index) {
    ::sigaction(Numbers[index], nullptr, &previous_[index]);
    // A signal ignored from the start stays ignored (nohup, a shell's
    // background job, trap '').
    if (previous_[index].sa_handler == SIG_IGN) continue;
    ::sigaction(Numbers[index], &action, nullptr);
  }
  struct sigaction tick {};
  tick.sa_handler = OnTick;
  sigemptyset(&tick.sa_mask);
  tick.sa_flags = 0;
  ::sigaction(SIGALRM, &tick, &previousAlarm_);
  active.store(true);
}

StopSignals::~StopSignals() {
  active.store(false);
  // Claimed here, the ticks can no longer start.
  if (ticking.exchange(true)) {
    const itimerval never{};
    ::setitimer(ITIMER_REAL, &never, nullptr);
    // A tick may still be on its way to another thread: SIGALRM keeps its
    // harmless handler, where the default would end the process.
  } else {
    ::sigaction(SIGALRM, &previousAlarm_, nullptr);
  }
  for (size_t index = 0; index < Numbers.size(); ++index) {
    ::sigaction(Numbers[index], &previous_[index], nullptr);
  }
}

void StopSignals::Watch(emu::Machine& machine) {
  const emu::TimeNs firstNs = machine.NowNs() + WatchIntervalNs;
  machine.ScheduleAt(firstNs, Watcher{machine, firstNs});
}

int StopSignalReceived() { return received.load(); }

void StopForLostDisplay() {
  int none = 0;
  if (received.compare_exchange_strong(none, LostDisplayStop)) StartTicking();
}

int StopExitStatus() {
  const int stop = received.load();
  return stop == LostDisplayStop ? UnavailableExitStatus : SignalledExitStatus(stop);
}

}  // namespace host
