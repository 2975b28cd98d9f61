// SPDX-License-Identifier: GPL-2.0-or-later
// The outputs of one run as the options and its script ask for them: the
// plan checked before the run, the script's writes during it, and the files
// written after it.  A failure is reported at once and remembered for the
// exit status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emu/machine.h"
#include "host/command_line/options.h"
#include "host/frontend/run_recorder.h"
#include "host/outputs/output_plan.h"
#include "host/outputs/tone_log.h"
#include "host/script/script.h"

namespace host {

// Every output the options and the script ask for, in the order they are
// checked.
std::vector<PlannedOutput> PlanOutputs(const Options& options, const Script& script);

class SessionOutputs {
 public:
  SessionOutputs(const Options& options, const Script& script, const emu::Machine& machine,
                 std::string_view programName)
      : options_(options), script_(script), machine_(machine), programName_(programName) {}

  // While a front end draws on the terminal, a script's write to that
  // terminal is held until WriteHeld, after the front end gives it back.
  void SetTerminalCovered(bool covered) { terminalCovered_ = covered; }
  // A script's dump or screenshot, when its time comes.
  void WriteFromScript(const WriteAction& action);
  void WriteHeld();
  // A stopped run names the script's writes it did not reach, so that
  // nobody takes an older file at their path for them.
  void ReportNotReached(uint64_t stoppedAtMs) const;
  // The options' outputs, once the run has ended.
  void WriteAfterRun(ToneLog& toneLog, const RunRecorder& recorder);
  bool Failed() const { return failed_; }

 private:
  // The bytes of a dump or screenshot of the screen as it is now.
  // nullopt with fault set when it cannot be made.
  std::optional<std::string> Render(WriteAction::Kind kind, std::string& fault) const;
  // where names the output in a message: "--dump", "run.txt:12: dump".
  void Write(const std::string& where, const std::string& path, std::string_view bytes);
  void Report(const std::string& where, bool written, const std::string& error);

  struct HeldWrite {
    std::string where;
    std::string path;
    std::string bytes;
  };

  const Options& options_;
  const Script& script_;
  const emu::Machine& machine_;
  std::string_view programName_;
  // The script's writes run in the script's order, so those done are the
  // first.
  size_t scriptWritesDone_ = 0;
  // The command of the next of the script's writes.
  size_t nextWriteCommand_ = 0;
  bool terminalCovered_ = false;
  std::vector<HeldWrite> held_;
  bool failed_ = false;
};

}  // namespace host
