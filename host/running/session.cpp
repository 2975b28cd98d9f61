#include "host/running/session.h"

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "host/common/safe_text.h"
#include "host/common/stop_signals.h"
#include "host/frontend/frontend.h"
#include "host/frontend/run_recorder.h"
#include "host/outputs/atomic_file.h"
#include "host/outputs/dump.h"
#include "host/outputs/output_plan.h"
#include "host/outputs/screenshot.h"
#include "host/outputs/tone_log.h"
#include "host/pacing/paced_steps.h"
#include "host/pacing/pacer.h"
#include "host/running/program_run.h"
#include "host/script/script.h"

namespace host {

namespace {

void PrintLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

std::string HexByte(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

// Output files asked for during and after the run.  A failure is reported
// at once and remembered for the exit status.
class Outputs {
 public:
  Outputs(const emu::Machine& machine, std::string_view programName)
      : machine_(machine), programName_(programName) {}

  void Write(const WriteAction& action) {
    std::string error;
    const bool written = action.kind == WriteAction::Dump
                             ? WriteDump(action.path, machine_, programName_, error)
                             : WriteScreenshot(action.path, machine_, error);
    Report(written, error);
  }
  bool Failed() const { return failed_; }
  void Report(bool written, const std::string& error) {
    if (written) return;
    PrintLine(std::string(programName_) + ": " + error);
    failed_ = true;
  }

 private:
  const emu::Machine& machine_;
  std::string_view programName_;
  bool failed_ = false;
};

// The outputs the options and the script ask for, in the order they are
// checked.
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
  for (const ScriptCommand& command : script.commands) {
    const auto* write = std::get_if<WriteAction>(&command.action);
    if (write == nullptr) continue;
    const std::string kind = write->kind == WriteAction::Dump ? "dump" : "screenshot";
    const std::string line = std::to_string(command.line);
    const std::string script = ShownSafely(options.scriptPath, MaximumShownPathCharacters);
    plan.push_back(PlannedOutput{script + ":" + line + ": " + kind, write->path,
                                 "the " + kind + " on line " + line + " of " + script, kind, true});
  }
  return plan;
}

// A stopped run names the script's dumps and screenshots that it did not
// reach, so that nobody takes an older file at their path for them.
void ReportWritesNotDone(const std::string& scriptPath, const Script& script, size_t done,
                         uint64_t stoppedAtMs) {
  size_t writes = 0;
  for (const ScriptCommand& command : script.commands) {
    const auto* write = std::get_if<WriteAction>(&command.action);
    if (write == nullptr || writes++ < done) continue;
    PrintLine(ShownSafely(scriptPath, MaximumShownPathCharacters) + ":" +
              std::to_string(command.line) + ": " +
              (write->kind == WriteAction::Dump ? "dump" : "screenshot") + " at " +
              std::to_string(command.atMs) + " ms not written: the run was stopped at " +
              std::to_string(stoppedAtMs) + " ms");
  }
}

int ExitStatusOf(const RunOutcome& outcome) {
  if (outcome.exitCode) return *outcome.exitCode;
  if (outcome.stopped == emu::StopReason::Signalled)
    return SignalledExitStatus(StopSignalReceived());
  return outcome.stopped == emu::StopReason::HostQuit ? HostQuitExitStatus : TimedOutExitStatus;
}

}  // namespace

bool RunIsPaced(const Options& options, bool shown) {
  return options.realtime || (shown && options.scriptPath.empty());
}

JoystickChoice FrontEndSticks(const Options& options) {
  JoystickChoice sticks = options.joystick;
  if (!options.scriptPath.empty() && !options.joystickGiven) sticks.kind = JoystickChoice::None;
  return sticks;
}

int RunSession(const Options& options, const Program& program) {
  const std::string programName(program.name);
  Script script;
  if (!options.scriptPath.empty()) {
    std::string error;
    if (!LoadScript(options.scriptPath, script, error)) {
      PrintLine(error);
      return UsageExitStatus;
    }
  }

  ProgramRun run(*options.machineModel, program.name, options.startMode, options.startAttribute);
  emu::Machine& machine = run.Machine();
  // The tone log streams what it needs; the run keeps no list of its own.
  run.RecordTones(false);
  if (!run.Prepared()) {
    PrintLine(programName + ": --start-mode: machine " + std::string(options.machineModel->name) +
              " cannot show video mode " + HexByte(options.startMode));
    return UsageExitStatus;
  }
  if (options.joystick.kind == JoystickChoice::None) {
    machine.Port().SetPlugged(emu::Stick::A, false);
    machine.Port().SetPlugged(emu::Stick::B, false);
  }

  const OutputPlanCheck outputsChecked =
      CheckOutputPlan(PlanOutputs(options, script, programName), options.scriptPath);
  if (outputsChecked.exitStatus != 0) {
    PrintLine(outputsChecked.error);
    return outputsChecked.exitStatus;
  }

  // The tone log streams into its output from the start.
  ToneLog toneLog;
  if (!options.toneLogPath.empty()) {
    std::string error;
    if (!toneLog.StreamTo(options.toneLogPath, error)) {
      PrintLine(programName + ": --tone-log: " + error);
      return OutputFailedExitStatus;
    }
  }

  // Only a person's input is written down: a script is its own record.
  RunRecorder recorder;
  const bool recording = !options.recordPath.empty() && options.scriptPath.empty();
  std::string frontEndError;
  // Outlives the front end, which may add to it until Finish.
  std::string frontEndWarning;
  std::unique_ptr<FrontEnd> frontEnd =
      OpenFrontEnd(FrontEndRequest{options.display, FrontEndSticks(options), programName,
                                   options.mute, recording ? &recorder : nullptr},
                   frontEndError, frontEndWarning);
  if (!frontEndError.empty()) {
    PrintLine(programName + ": " + frontEndError);
    return UsageExitStatus;
  }
  // A front end may cover the terminal that standard error writes to (the
  // terminal's full-screen view), and finds some of its notes only while it
  // runs (no audio device at the first tone): they come after it is given
  // back.
  if (!frontEndWarning.empty() && !frontEnd) PrintLine(programName + ": " + frontEndWarning);

  // From here on a stop signal ends the run as its time-out would.
  StopSignals stopSignals;
  stopSignals.Watch(machine);

  Outputs outputs(machine, program.name);
  if (!options.toneLogPath.empty()) {
    run.OnTone([&toneLog](const ToneChange& c) { toneLog.Record(c.atNs, c.on, c.hz); });
  }
  const emu::TimeNs startNs = machine.NowNs();
  // Script writes run in the script's order, so those done are the first.
  size_t scriptWritesDone = 0;
  run.Schedule(script, [&outputs, &scriptWritesDone](const WriteAction& action) {
    ++scriptWritesDone;
    outputs.Write(action);
  });

  std::unique_ptr<Pacer> pacer;
  if (RunIsPaced(options, frontEnd != nullptr)) {
    pacer = std::make_unique<Pacer>(startNs);
    SchedulePacing(machine, *pacer, frontEnd.get());
  } else if (frontEnd) {
    ScheduleFrontEndSteps(machine, *frontEnd);
  }
  // A person at a front end ends an unscripted run; a script, or a run that
  // nobody watches, needs a limit.
  const bool limited = !frontEnd || !options.scriptPath.empty() || options.timeoutGiven;
  const emu::TimeNs stopAtNs = limited ? startNs + options.timeoutMs * emu::NsPerMs : emu::NeverNs;

  // The front end shows the start-up screen and sets the sticks (a joystick
  // that is not there is unplugged) before the program's first look at them.
  // The record opens with the PC's sticks as the program finds them.
  if (!options.recordPath.empty()) {
    recorder.Look(machine);
    recorder.Sticks(machine.Port());
  }
  if (frontEnd) frontEnd->Sync(machine);
  const RunOutcome outcome = run.Run(program.entry, stopAtNs);
  // A person gets to read what the program left; a script ends at once.
  if (frontEnd && outcome.exitCode && options.scriptPath.empty()) {
    frontEnd->KeepLastScreen(machine, *outcome.exitCode);
  }
  if (frontEnd) frontEnd->Finish(machine);
  if (!frontEndWarning.empty() && frontEnd) PrintLine(programName + ": " + frontEndWarning);
  if (outcome.stopped == emu::StopReason::TimedOut) {
    PrintLine(programName + ": stopped at the time-out of " + std::to_string(options.timeoutMs) +
              " virtual milliseconds (--timeout MS)");
  }

  if (outcome.stopped) {
    ReportWritesNotDone(options.scriptPath, script, scriptWritesDone,
                        (machine.NowNs() - startNs) / emu::NsPerMs);
  }

  if (!options.dumpPath.empty()) outputs.Write(WriteAction{WriteAction::Dump, options.dumpPath});
  if (!options.screenshotPath.empty()) {
    outputs.Write(WriteAction{WriteAction::Screenshot, options.screenshotPath});
  }
  if (!options.toneLogPath.empty()) {
    std::string error;
    outputs.Report(toneLog.Finish(error), error);
  }
  if (!options.recordPath.empty()) {
    std::string error;
    outputs.Report(WriteFileAtomically(options.recordPath, recorder.Script(), error),
                   "--record: " + error);
  }
  if (outputs.Failed()) return OutputFailedExitStatus;
  return ExitStatusOf(outcome);
}

}  // namespace host
