/*
 * Binds a machine, its start-up screen and its speaker log into one run; scheduling and running
 * are passed on to the script and run functions.
 */
#include "host/program_run.h"

namespace host {

ProgramRun::ProgramRun(const emu::MachineModel& model, std::string_view programName,
                       uint8_t startMode, uint8_t startAttribute)
    : machine_(model), programName_(programName) {
  prepared_ = PrepareStartScreen(machine_, startMode, startAttribute, programName_);
  // The callback holds this, so the object must stay where it is while the machine can call it.
  machine_.Clock().onSpeakerChange = [this](emu::TimeNs atNs, bool on, uint32_t hz) {
    const ToneChange change{atNs, on, hz};
    if (recordTones_) tones_.push_back(change);
    if (onTone_) onTone_(change);
  };
}

void ProgramRun::Schedule(const Script& script, ScreenWriter writeScreen) {
  ScheduleScript(machine_, script, machine_.NowNs(), std::move(writeScreen));
}

RunOutcome ProgramRun::Run(ProgramEntry entry, emu::TimeNs stopAtNs) {
  return RunProgram(machine_, entry, stopAtNs);
}

}  // namespace host
