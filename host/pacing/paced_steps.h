// SPDX-License-Identifier: GPL-2.0-or-later
// Paced runs keep virtual time in step with wall time.  With a front end a
// step waits for the person or the next frame: what the person does enters
// the PC at once, at a whole virtual millisecond of the run, and virtual time
// then runs a frame ahead, so that the screen shows the program's answer as
// soon as the host has worked it out.  Without a front end (a --realtime
// script) the host only waits for the wall clock.
#pragma once

#include "emu/machine.h"
#include "host/frontend/frontend.h"
#include "host/pacing/pacer.h"

namespace host {

// The steps of runs that do not wait for a person: a --realtime script
// without a front end, a script shown by one but not paced.
constexpr emu::TimeNs PaceIntervalNs = 10 * emu::NsPerMs;

// Schedules the paced steps from now on.  frontEnd may be null (a --realtime
// scripted run).  Both must outlive the run.
void SchedulePacing(emu::Machine& machine, Pacer& pacer, FrontEnd* frontEnd);

// The same steps without the wait, for a scripted run shown by a front end
// but not paced: the screen, the input and a request to leave are served on
// the same grid of virtual time, as fast as the host runs.
void ScheduleFrontEndSteps(emu::Machine& machine, FrontEnd& frontEnd);

// The step after one at virtual time stepNs, woken at the wall time whose
// virtual time is wokenNs: a frame ahead of it, at a whole millisecond of
// the run that started at originNs, and later than stepNs.
emu::TimeNs NextPacedStepNs(emu::TimeNs originNs, emu::TimeNs stepNs, emu::TimeNs wokenNs);

}  // namespace host
