// SPDX-License-Identifier: GPL-2.0-or-later
#include "fuzz/program.h"
#include "trimscope/trimscope.h"

namespace fuzz {
// Supplies the name and entry point that make trimscope the fuzzed program.
const char* const ProgramName = "trimscope";
const host::ProgramEntry Entry = trimscope::TrimscopeMain;
}  // namespace fuzz
