// SPDX-License-Identifier: GPL-2.0-or-later
// The program a scripted-run fuzz target runs, chosen when it is built.
#pragma once

#include "host/running/program_run.h"

namespace fuzz {

extern const char* const ProgramName;
extern const host::ProgramEntry Entry;

}  // namespace fuzz
