// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/host_thread.h"

#include <pthread.h>
#include <signal.h>

namespace host {

namespace {
pthread_t hostThread{};
}  // namespace

void BecomeHostThread() { hostThread = ::pthread_self(); }

// A signal lands on whichever thread does not block it: SDL's audio and
// joystick threads block the usual ones, other libraries' threads may not.
void PassToHostThread(int number) {
  if (!::pthread_equal(::pthread_self(), hostThread)) ::pthread_kill(hostThread, number);
}

}  // namespace host
