// SPDX-License-Identifier: GPL-2.0-or-later
// A web page runs the host on the browser's one thread, and nothing sends
// it signals.
#include "host/common/host_thread.h"

namespace host {

void BecomeHostThread() {}

void PassToHostThread(int) {}

}  // namespace host
