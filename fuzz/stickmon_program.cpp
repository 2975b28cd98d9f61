// SPDX-License-Identifier: GPL-2.0-or-later
#include "fuzz/program.h"
#include "stickmon/stickmon.h"

namespace fuzz {
// Defines ProgramName and Entry so that a scripted fuzz run drives stickmon.
const char* const ProgramName = "stickmon";
const host::ProgramEntry Entry = stickmon::StickmonMain;
}  // namespace fuzz
