// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/running/session.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "host/common/stop_signals.h"
#include "host/frontend/frontend.h"
#include "host/frontend/run_recorder.h"
#include "host/outputs/output_plan.h"
#include "host/outputs/tone_log.h"
#include "host/pacing/paced_steps.h"
#include "host/pacing/pacer.h"
#include "host/running/program_run.h"
#include "host/running/session_outputs.h"
#include "host/script/script.h"

namespace host {

namespace {

void PrintLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

std::string HexByte(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

int ExitStatusOf(const emu::ProgramEnd& outcome) {
  if (outcome.exitCode) return *outcome.exitCode;
  if (outcome.stopped == emu::StopReason::Signalled) return StopExitStatus();
  return outcome.stopped == emu::StopReason::HostQuit ? HostQuitExitStatus : TimedOutExitStatus;
}

// The script, when one is given; false after saying what is wrong with it.
bool LoadSessionScript(const Options& options, const std::string& programName, Script& script) {
  if (options.scriptPath.empty()) return true;
  std::string error;
  if (LoadScript(options.scriptPath, script, error)) return true;
  PrintLine(programName + ": " + error);
  return false;
}

// The machine in its start-up screen, its sticks as the options have them;
// false after saying why the machine cannot show the start mode.
bool PrepareMachine(const Options& options, ProgramRun& run) {
  if (!run.Prepared()) {
    PrintLine(run.ProgramName() + ": --start-mode: machine " +
              std::string(options.machineModel->name) + " cannot show video mode " +
              HexByte(options.startMode));
    return false;
  }
  if (options.joystick.kind == JoystickChoice::None) {
    run.Machine().GamePort().SetPlugged(emu::Stick::A, false);
    run.Machine().GamePort().SetPlugged(emu::Stick::B, false);
  }
  return true;
}

// The front end the options ask for, or none; after saying what cannot be
// had, error is set.  warning gets the front end's notes, printed where the
// terminal is not covered by it.
std::unique_ptr<FrontEnd> OpenSessionFrontEnd(const Options& options,
                                              const std::string& programName, RunRecorder* recorder,
                                              std::string& warning, bool& failed) {
  std::string error;
  std::unique_ptr<FrontEnd> frontEnd =
      OpenFrontEnd(FrontEndRequest{options.display, FrontEndSticks(options), programName,
                                   options.mute, recorder, !options.scriptPath.empty()},
                   error, warning);
  failed = !error.empty();
  if (failed) PrintLine(programName + ": " + error);
  return frontEnd;
}

// Virtual time kept in step with the wall clock, or the front end's steps
// alone, as the run needs; the pacer is null when nothing is paced.
std::unique_ptr<Pacer> PaceRun(const Options& options, emu::Machine& machine, FrontEnd* frontEnd) {
  if (RunIsPaced(options, frontEnd != nullptr)) {
    auto pacer = std::make_unique<Pacer>(machine.NowNs());
    SchedulePacing(machine, *pacer, frontEnd);
    return pacer;
  }
  if (frontEnd != nullptr) ScheduleFrontEndSteps(machine, *frontEnd);
  return nullptr;
}

// When the run is stopped: a person at a front end ends an unscripted run;
// a script, or a run that nobody watches, needs a limit.
emu::TimeNs StopTimeOf(const Options& options, emu::TimeNs startNs, bool shown) {
  const bool limited = !shown || !options.scriptPath.empty() || options.timeoutGiven;
  return limited ? startNs + options.timeoutMs * emu::NsPerMs : emu::NeverNs;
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

namespace {

int RunSessionSteps(const Options& options, const Program& program) {
  const std::string programName(program.name);
  Script script;
  if (!LoadSessionScript(options, programName, script)) return UsageExitStatus;

  ProgramRun run(*options.machineModel, program.name, options.startMode, options.startAttribute);
  emu::Machine& machine = run.Machine();
  // The tone log streams what it needs; the run keeps no list of its own.
  run.RecordTones(false);
  if (!PrepareMachine(options, run)) return UsageExitStatus;

  const OutputPlanCheck outputsChecked =
      CheckOutputPlan(PlanOutputs(options, script), options.scriptPath, programName);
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
    run.OnTone([&toneLog](const ToneChange& c) { toneLog.Record(c.atNs, c.on, c.hz); });
  }

  // Only a person's input is written down: a script is its own record.
  RunRecorder recorder(MaximumScriptBytes);
  const bool recording = !options.recordPath.empty() && options.scriptPath.empty();
  // Outlives the front end, which may add to it until Finish.
  std::string frontEndWarning;
  bool frontEndFailed = false;
  std::unique_ptr<FrontEnd> frontEnd = OpenSessionFrontEnd(
      options, programName, recording ? &recorder : nullptr, frontEndWarning, frontEndFailed);
  if (frontEndFailed) return UsageExitStatus;
  // A front end may cover the terminal that standard error writes to (the
  // terminal's full-screen view), and finds some of its notes only while it
  // runs (no audio device at the first tone): they come after it is given
  // back.
  if (!frontEndWarning.empty() && !frontEnd) PrintLine(programName + ": " + frontEndWarning);
  // What would show on that terminal waits until it is given back.
  toneLog.HoldWhileTerminalCovered(frontEnd != nullptr);

  // From here on a stop signal ends the run as its time-out would.
  StopSignals stopSignals;
  stopSignals.Watch(machine);

  SessionOutputs outputs(options, script, machine, program.name);
  outputs.SetTerminalCovered(frontEnd != nullptr);
  const emu::TimeNs startNs = machine.NowNs();
  run.Schedule(script, [&outputs](const WriteAction& action) { outputs.WriteFromScript(action); });
  const std::unique_ptr<Pacer> pacer = PaceRun(options, machine, frontEnd.get());
  const emu::TimeNs stopAtNs = StopTimeOf(options, startNs, frontEnd != nullptr);

  // The front end shows the start-up screen and sets the sticks (a joystick
  // that is not there is unplugged) before the program's first look at them.
  // The record opens with the PC's sticks as the program finds them.
  if (!options.recordPath.empty()) {
    recorder.Look(machine);
    recorder.Sticks(machine.GamePort());
  }
  if (frontEnd) frontEnd->Sync(machine);
  const emu::ProgramEnd outcome = run.Run(program.entry, stopAtNs);
  // A person gets to read what the program left; a script ends at once.
  if (frontEnd && outcome.exitCode && options.scriptPath.empty()) {
    frontEnd->KeepLastScreen(machine, *outcome.exitCode);
  }
  if (frontEnd) frontEnd->Finish(machine);
  if (!frontEndWarning.empty() && frontEnd) PrintLine(programName + ": " + frontEndWarning);
  for (const std::string& call : machine.Unserved()) {
    PrintLine(programName + ": the emulated PC does not serve " + call + "; the call was ignored");
  }
  outputs.WriteHeld();
  if (const std::optional<uint64_t> stoppedAtMs = recorder.StoppedAtMs()) {
    PrintLine(programName + ": --record: the recording stopped at " + std::to_string(*stoppedAtMs) +
              " ms: a longer one would be more than the " +
              std::to_string(MaximumScriptBytes >> 20) + " MB a script may hold");
  }
  if (outcome.stopped == emu::StopReason::TimedOut) {
    PrintLine(programName + ": stopped at the time-out of " + std::to_string(options.timeoutMs) +
              " virtual milliseconds (--timeout MS)");
  }
  if (outcome.stopped) outputs.ReportNotReached((machine.NowNs() - startNs) / emu::NsPerMs);

  outputs.WriteAfterRun(toneLog, recorder);
  // An output that a stop gave up on (one blocked on its reader) ends the
  // run as the stop does.
  if (outputs.Failed())
    return StopSignalReceived() != 0 ? StopExitStatus() : OutputFailedExitStatus;
  return ExitStatusOf(outcome);
}

}  // namespace

int RunSession(const Options& options, const Program& program) {
  // A write past the file size limit (ulimit -f) fails like any other
  // instead of killing the process with a half-written temporary.
  ::signal(SIGXFSZ, SIG_IGN);
  try {
    return RunSessionSteps(options, program);
  } catch (const std::bad_alloc&) {
    // Unwinding has given the terminal back and removed any temporary.
    PrintLine(std::string(program.name) +
              ": out of memory: the host could not get the memory the run needs");
    return OutOfMemoryExitStatus;
  }
}

}  // namespace host
