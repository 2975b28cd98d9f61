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
#include <vector>

namespace host {

struct PlannedOutput {
  // Where it was asked for, as an error names it: "trimscope: --dump" or
  // "run.txt:12: dump".
  std::string where;
  std::string path;
  // Who else asks for it, as another output's error names it: "--dump",
  // "line 12 of run.txt".
  std::string source;
  // What it writes: "dump", "screenshot", "tone log", "recording".
  std::string kind;
  bool fromScript = false;
};

struct OutputPlanCheck {
  int exitStatus = 0;  // 0 when every output may be written
  std::string error;   // one line
};

OutputPlanCheck CheckOutputPlan(const std::vector<PlannedOutput>& outputs,
                                const std::string& scriptPath);

}  // namespace host
