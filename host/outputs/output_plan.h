// SPDX-License-Identifier: GPL-2.0-or-later
// Every output a run is asked to write, checked before the run starts: each
// must be writable (else OutputFailedExitStatus), and no two of them, nor an
// output and the script, may be one file (else UsageExitStatus).  Files are
// compared as files: the same device and inode once links are followed, or
// for a file still to be created, the same folder and name.  Devices and
// FIFOs may be named more than once; several script lines of one kind
// (dump, or screenshot) may name one file, the later one replacing it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// One output, as small as it can be: a script may ask for a million.  The
// option and path point into the options and the script, which outlive the
// check.
struct PlannedOutput {
  // An option's name ("--dump"), or empty for a script's line.
  std::string_view option;
  int line = 0;  // the script's line that asks for it
  std::string_view path;
  // What it writes: "dump", "screenshot", "tone log", "recording".
  std::string_view kind;
  bool FromScript() const { return option.empty(); }
};

struct OutputPlanCheck {
  int exitStatus = 0;  // 0 when every output may be written
  std::string error;   // one line
};

// Each error names the output where it was asked for: "trimscope: --dump"
// or "trimscope: run.txt:12: dump" (programName, and scriptPath as shown).  The check
// takes time and memory in proportion to the number of outputs.
OutputPlanCheck CheckOutputPlan(const std::vector<PlannedOutput>& outputs,
                                const std::string& scriptPath, const std::string& programName);

}  // namespace host
