// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/running/session_outputs.h"

#include <cstdio>
#include <optional>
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

std::vector<PlannedOutput> PlanOutputs(const Options& options, const Script& script) {
  std::vector<PlannedOutput> plan;
  for (const auto& [option, path, kind] :
       {std::tuple{"--dump", &options.dumpPath, "dump"},
        std::tuple{"--screenshot", &options.screenshotPath, "screenshot"},
        std::tuple{"--tone-log", &options.toneLogPath, "tone log"},
        std::tuple{"--record", &options.recordPath, "recording"}}) {
    if (path->empty()) continue;
    plan.push_back(PlannedOutput{option, 0, *path, kind});
  }
  for (const ScriptCommand& command : script.commands) {
    const auto* write = std::get_if<WriteAction>(&command.action);
    if (write == nullptr) continue;
    plan.push_back(PlannedOutput{"", command.line, write->path, KindOf(*write)});
  }
  return plan;
}

// The action carries no line number, so the line is found by position: each call takes the next
// write command, which holds only while calls come in script order. With the commands key, dump,
// key, screenshot, the first call takes index 1 and leaves nextWriteCommand_ at 2; the second
// skips 2 and takes 3.
void SessionOutputs::WriteFromScript(const WriteAction& action) {
  // Counted before anything can fail, so a write that failed is reported once here and not again
  // as not reached.
  ++scriptWritesDone_;
  const std::vector<ScriptCommand>& commands = script_.commands;
  while (nextWriteCommand_ < commands.size() &&
         !std::holds_alternative<WriteAction>(commands[nextWriteCommand_].action)) {
    ++nextWriteCommand_;
  }
  const int line = nextWriteCommand_ < commands.size() ? commands[nextWriteCommand_++].line : 0;
  const std::string where = std::string(programName_) + ": " +
                            ShownSafely(options_.scriptPath, MaximumShownPathCharacters) + ":" +
                            std::to_string(line) + ": " + KindOf(action);
  std::string fault;
  // Rendered now even if the write is held, because the program goes on changing the screen.
  std::optional<std::string> bytes = Render(action.kind, fault);
  if (!bytes) return Report(where, false, "cannot write " + QuotedPath(action.path) + ": " + fault);
  if (terminalCovered_) {
    OutputTarget target;
    std::string error;
    // Only output bound for a terminal has to wait; files are written at once. When the check
    // itself fails, its error is dropped and Write below makes the attempt and reports its own
    // result.
    if (CheckOutput(action.path, target, error) && target.terminal) {
      held_.push_back(HeldWrite{where, action.path, std::move(*bytes)});
      return;
    }
  }
  Write(where, action.path, *bytes);
}

void SessionOutputs::WriteHeld() {
  for (const HeldWrite& write : held_) Write(write.where, write.path, write.bytes);
  // Emptied so that a second call does not write the same output again.
  held_.clear();
}

void SessionOutputs::ReportNotReached(uint64_t stoppedAtMs) const {
  size_t writes = 0;
  for (const ScriptCommand& command : script_.commands) {
    const auto* write = std::get_if<WriteAction>(&command.action);
    // The count goes up only for write commands, since the null test comes first. With
    // scriptWritesDone_ at 2 and four writes, those counted 0 and 1 are skipped and the last two
    // are reported. failed_ is left alone, so the stop still decides the exit status.
    if (write == nullptr || writes++ < scriptWritesDone_) continue;
    PrintLine(std::string(programName_) + ": " +
              ShownSafely(options_.scriptPath, MaximumShownPathCharacters) + ":" +
              std::to_string(command.line) + ": " + KindOf(*write) + " at " +
              std::to_string(command.atMs) + " ms not written: the run was stopped at " +
              std::to_string(stoppedAtMs) + " ms");
  }
}

// Each output is tried even when an earlier one failed. The dump and screenshot show the machine
// as it stands at this call, so it must come after the run has ended.
void SessionOutputs::WriteAfterRun(ToneLog& toneLog, const RunRecorder& recorder) {
  const std::string program(programName_);
  for (const auto& [option, path, kind] :
       {std::tuple{"--dump", &options_.dumpPath, WriteAction::Dump},
        std::tuple{"--screenshot", &options_.screenshotPath, WriteAction::Screenshot}}) {
    if (path->empty()) continue;
    const std::string where = program + ": " + option;
    std::string fault;
    const std::optional<std::string> bytes = Render(kind, fault);
    if (!bytes) {
      Report(where, false, "cannot write " + QuotedPath(*path) + ": " + fault);
    } else {
      Write(where, *path, *bytes);
    }
  }
  if (!options_.toneLogPath.empty()) {
    std::string error;
    // The log has been streaming to its path during the run, so it is finished here rather than
    // written whole.
    const bool written = toneLog.Finish(error);
    Report(program + ": --tone-log", written, error);
  }
  if (!options_.recordPath.empty())
    Write(program + ": --record", options_.recordPath, recorder.Script());
}

// Only a screenshot can give nullopt, with fault filled by the encoder; a dump is returned as it
// is.
std::optional<std::string> SessionOutputs::Render(WriteAction::Kind kind,
                                                  std::string& fault) const {
  if (kind == WriteAction::Dump) return ScreenDump(machine_, programName_);
  std::string png;
  if (!EncodePng(RenderScreen(machine_.Video()), png, fault)) return std::nullopt;
  return png;
}

void SessionOutputs::Write(const std::string& where, const std::string& path,
                           std::string_view bytes) {
  std::string error;
  const bool written = WriteFileAtomically(path, bytes, error);
  Report(where, written, error);
}

void SessionOutputs::Report(const std::string& where, bool written, const std::string& error) {
  if (written) return;
  PrintLine(where + ": " + error);
  // Nothing here sets it back, so one failed output marks the whole session even if later ones
  // succeed.
  failed_ = true;
}

}  // namespace host
