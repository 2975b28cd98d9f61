// SPDX-License-Identifier: GPL-2.0-or-later
// The whole host behind an executable: options, machine, script, front end,
// run, dumps, exit status.
#pragma once

#include "host/running/program_run.h"

namespace host {

// Returns the process exit status: the program's exit code, 124 after a
// time-out, 130 when the user left through the host, 64 for bad input.
int HostMain(int argc, char** argv, const Program& program);

}  // namespace host
