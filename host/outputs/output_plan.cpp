// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/outputs/output_plan.h"

#include <sys/stat.h>

#include "host/common/exit_status.h"
#include "host/common/safe_text.h"
#include "host/outputs/atomic_file.h"

namespace host {

namespace {

bool SameFile(const OutputTarget& a, const OutputTarget& b) {
  if (a.kind == OutputTarget::Stream || b.kind == OutputTarget::Stream) return false;
  return a.kind == b.kind && a.device == b.device && a.inode == b.inode && a.newName == b.newName;
}

}  // namespace

OutputPlanCheck CheckOutputPlan(const std::vector<PlannedOutput>& outputs,
                                const std::string& scriptPath) {
  struct stat script {};
  const bool scriptIsFile =
      !scriptPath.empty() && ::stat(scriptPath.c_str(), &script) == 0 && S_ISREG(script.st_mode);
  std::vector<OutputTarget> targets;
  for (const PlannedOutput& output : outputs) {
    OutputTarget target;
    std::string error;
    if (!CheckOutput(output.path, target, error)) {
      return {OutputFailedExitStatus, output.where + ": " + error};
    }
    if (scriptIsFile && target.kind == OutputTarget::RegularFile &&
        target.device == script.st_dev && target.inode == script.st_ino) {
      return {UsageExitStatus, output.where + ": " + QuotedPath(output.path) +
                                   " is the script itself; it would be overwritten"};
    }
    for (size_t earlier = 0; earlier < targets.size(); ++earlier) {
      if (!SameFile(targets[earlier], target)) continue;
      const PlannedOutput& other = outputs[earlier];
      // A script may write one file again and again: the later one wins.
      if (other.fromScript && output.fromScript && other.kind == output.kind) continue;
      return {UsageExitStatus, output.where + ": " + QuotedPath(output.path) +
                                   " is also written by " + other.source +
                                   "; give each output a file of its own"};
    }
    targets.push_back(target);
  }
  return {};
}

}  // namespace host
