// Paced runs keep virtual time in step with wall time: every millisecond of
// virtual time the host waits for the wall clock, lets the front end show the
// screen and feed its input, and honours a request to leave.
#pragma once

#include "emu/machine.h"
#include "host/frontend.h"
#include "host/pacer.h"

namespace host {

constexpr emu::TimeNs PaceIntervalNs = 4 * emu::NsPerMs;

// Schedules the first pacing step one interval from now; each step schedules
// the next.  frontEnd may be null (a --realtime scripted run).  Both must
// outlive the run.
void SchedulePacing(emu::Machine& machine, Pacer& pacer, FrontEnd* frontEnd);

}  // namespace host
