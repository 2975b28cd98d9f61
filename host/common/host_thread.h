// SPDX-License-Identifier: GPL-2.0-or-later
// The host's own thread, the one that runs the machine and writes the
// outputs, and how a signal that landed on another thread reaches it.
// Natively it is sent on (host_thread.cpp); a web page has one thread and
// no signals (host/web/page_thread.cpp).  Each build links one of the two.
#pragma once

namespace host {

// The calling thread is the host's from now on.
void BecomeHostThread();

// Sends signal number on to the host's thread, unless called there: the
// call the host is blocked in ends only when the signal lands on its own
// thread.  Async-signal-safe.
void PassToHostThread(int number);

}  // namespace host
