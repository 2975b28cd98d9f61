// SPDX-License-Identifier: GPL-2.0-or-later
// One run of a program on an emulated PC, as the options ask: the machine
// and its start-up screen, the script, the front end and pacing, the run, and
// the output files.
#pragma once

#include "host/command_line/options.h"
#include "host/common/exit_status.h"
#include "host/running/program_run.h"

namespace host {

// Whether virtual time keeps in step with the wall clock: when asked to
// (--realtime), and when a person watches an unscripted run.  A scripted
// run is unpaced otherwise, also when a front end shows it.
bool RunIsPaced(const Options& options, bool shown);

// What drives the sticks behind a front end: the --joystick choice, except
// in a scripted run, where the script moves them and host joysticks and the
// mouse join in only when --joystick is given.
JoystickChoice FrontEndSticks(const Options& options);

// Runs the program and returns the process exit status.  Bad input found
// here (the script, a start mode the machine cannot show, a front end that
// cannot be had) gives UsageExitStatus before the program starts.
int RunSession(const Options& options, const Program& program);

}  // namespace host
