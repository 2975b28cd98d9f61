// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/running/session_outputs.h"

#include <cstdio>
#include <tuple>

#include "host/common/safe_text.h"
#include "host/outputs/atomic_file.h"
#include "host/outputs/dump.h"
#include "host/outputs/screenshot.h"

namespace host {

namespace {

void PrintLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

const char* KindOf(const WriteAction& action) {
  return action.kind == WriteAction::Dump ? "dump" : "screenshot";
}

}  // namespace

std::vector<PlannedOutput> PlanOutputs(const Options& options, const Script& script,
                                       const std::string& programName) {
  std::vector<PlannedOutput> plan;
  for (const auto& [option, path, kind] :
       {std::tuple{"--dump", &options.dumpPath, "dump"},
        std::tuple{"--screenshot", &options.screenshotPath, "screenshot"},
        std::tuple{"--tone-log", &options.toneLogPath, "tone log"},
        std::tuple{"--record", &options.recordPath, "recording"}}) {
    if (path->empty()) continue;
    plan.push_back(PlannedOutput{programName + ": " + option, *path, option, kind, false});
  }
  const std::string shownScript = ShownSafely(options.scriptPath, MaximumShownPathCharacters);
  for (const ScriptCommand& command : script.commands) {
    const auto* write = std::get_if<WriteAction>(&command.action);
    if (write == nullptr) continue;
    const std::string kind = KindOf(*write);
    const std::string line = std::to_string(command.line);
    plan.push_back(PlannedOutput{shownScript + ":" + line + ": " + kind, write->path,
                                 "the " + kind + " on line " + line + " of " + shownScript, kind,
                                 true});
  }
  return plan;
}

void SessionOutputs::WriteFromScript(const WriteAction& action) {
  ++scriptWritesDone_;
  Write(action);
}

void SessionOutputs::ReportNotReached(uint64_t stoppedAtMs) const {
  size_t writes = 0;
  for (const ScriptCommand& command : script_.commands) {
    const auto* write = std::get_if<WriteAction>(&command.action);
    if (write == nullptr || writes++ < scriptWritesDone_) continue;
    PrintLine(ShownSafely(options_.scriptPath, MaximumShownPathCharacters) + ":" +
              std::to_string(command.line) + ": " + KindOf(*write) + " at " +
              std::to_string(command.atMs) + " ms not written: the run was stopped at " +
              std::to_string(stoppedAtMs) + " ms");
  }
}

void SessionOutputs::WriteAfterRun(ToneLog& toneLog, const RunRecorder& recorder) {
  if (!options_.dumpPath.empty()) Write(WriteAction{WriteAction::Dump, options_.dumpPath});
  if (!options_.screenshotPath.empty()) {
    Write(WriteAction{WriteAction::Screenshot, options_.screenshotPath});
  }
  if (!options_.toneLogPath.empty()) {
    std::string error;
    Report(toneLog.Finish(error), error);
  }
  if (!options_.recordPath.empty()) {
    std::string error;
    const bool written = WriteFileAtomically(options_.recordPath, recorder.Script(), error);
    Report(written, "--record: " + error);
  }
}

void SessionOutputs::Write(const WriteAction& action) {
  std::string error;
  const bool written = action.kind == WriteAction::Dump
                           ? WriteDump(action.path, machine_, programName_, error)
                           : WriteScreenshot(action.path, machine_, error);
  Report(written, error);
}

void SessionOutputs::Report(bool written, const std::string& error) {
  if (written) return;
  PrintLine(std::string(programName_) + ": " + error);
  failed_ = true;
}

}  // namespace host
