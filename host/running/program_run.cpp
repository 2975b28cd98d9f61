// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/running/program_run.h"

#include <cctype>

namespace host {

std::string PromptLine(std::string_view programName) {
  std::string line = "C:\\>";
  // toupper is undefined for a negative char, so a byte above 127 goes through unsigned char
  // first.
  for (char c : programName) line += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return line;
}

bool PrepareStartScreen(emu::Machine& machine, uint8_t mode, uint8_t attribute,
                        std::string_view programName) {
  return machine.Video().SetUpStartScreen(mode, attribute, PromptLine(programName));
}

emu::ProgramEnd RunEntry(emu::Machine& machine, ProgramEntry entry, emu::TimeNs stopAtNs) {
  // Without a limit no stop event is put on the machine, and the run ends by an exit or another
  // stop request.
  if (stopAtNs != emu::NeverNs) {
    machine.ScheduleAt(stopAtNs, [&machine] { machine.RequestStop(emu::StopReason::TimedOut); });
  }
  return machine.RunProgram([&machine, entry] {
    entry();
    // A program that returns from its entry ends as DOS would end it.
    machine.Exit(0);
  });
}

ProgramRun::ProgramRun(const emu::MachineModel& model, std::string_view programName,
                       uint8_t startMode, uint8_t startAttribute)
    : machine_(model), programName_(programName) {
  // This runs before the speaker callback is set, so tones_ holds nothing from setting up the
  // screen.
  prepared_ = PrepareStartScreen(machine_, startMode, startAttribute, programName_);
  // The callback keeps this, so the object must stay at one address while the machine can call it;
  // copying is deleted for the class.
  machine_.Timer().onSpeakerChange = [this](emu::TimeNs atNs, bool on, uint32_t hz) {
    const ToneChange change{atNs, on, hz};
    if (recordTones_) tones_.push_back(change);
    if (onTone_) onTone_(change);
  };
}

void ProgramRun::Schedule(const Script& script, ScreenWriter writeScreen) {
  // Script times count from the machine's time at this call, not from zero.
  ScheduleScript(machine_, script, machine_.NowNs(), std::move(writeScreen));
}

emu::ProgramEnd ProgramRun::Run(ProgramEntry entry, emu::TimeNs stopAtNs) {
  return RunEntry(machine_, entry, stopAtNs);
}

}  // namespace host
