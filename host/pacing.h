// Paced runs keep virtual time in step with wall time: every pacing interval
// of virtual time the host waits for the wall clock, lets the front end show
// the screen and feed its input, and honours a request to leave.
#pragma once

#include "emu/machine.h"
#include "host/frontend.h"
#include "host/pacer.h"

namespace host {

// Input takes effect at most one interval after it arrives, less than a
// frame of the display; each interval costs the host one wake-up.
constexpr emu::TimeNs PaceIntervalNs = 10 * emu::NsPerMs;

// Schedules the first pacing step one interval from now; each step schedules
// the next.  frontEnd may be null (a --realtime scripted run).  Both must
// outlive the run.
void SchedulePacing(emu::Machine& machine, Pacer& pacer, FrontEnd* frontEnd);

// The same steps without the wait, for a scripted run shown by a front end
// but not paced: the screen, the input and a request to leave are served on
// the same grid of virtual time, as fast as the host runs.
void ScheduleFrontEndSteps(emu::Machine& machine, FrontEnd& frontEnd);

}  // namespace host
