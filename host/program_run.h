// One program on an emulated PC, run in-process: a machine of the model in
// its start-up screen, inputs as script commands, and the speaker's changes
// along the way.  The host's session, the tests and the benchmarks all run
// programs through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "emu/machine.h"
#include "host/run.h"
#include "host/script.h"
#include "host/script_schedule.h"
#include "host/tone_log.h"

namespace host {

class ProgramRun {
 public:
  ProgramRun(const emu::MachineModel& model, std::string_view programName, uint8_t startMode,
             uint8_t startAttribute);
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // False when the machine cannot show the start mode: nothing is to run.
  bool Prepared() const { return prepared_; }
  emu::Machine& Machine() { return machine_; }
  const emu::Machine& Machine() const { return machine_; }
  const std::string& ProgramName() const { return programName_; }

  // Puts the script's commands on the machine at their times after now; a
  // `dump` or `screenshot` command goes to writeScreen when its time comes.
  void Schedule(const Script& script, ScreenWriter writeScreen);

  // Runs entry as the program until it ends, virtual time reaches stopAtNs
  // (emu::NeverNs for no limit) or the host stops it.
  RunOutcome Run(ProgramEntry entry, emu::TimeNs stopAtNs);

  // Every change of the speaker since the machine was made, in order,
  // unless recording was turned off (a long interactive run keeps none).
  const std::vector<ToneChange>& Tones() const { return tones_; }
  void RecordTones(bool on) { recordTones_ = on; }
  // Called at each change of the speaker, after it is recorded.
  void OnTone(std::function<void(const ToneChange&)> listener) { onTone_ = std::move(listener); }

 private:
  emu::Machine machine_;
  std::string programName_;
  bool prepared_ = false;
  bool recordTones_ = true;
  std::vector<ToneChange> tones_;
  std::function<void(const ToneChange&)> onTone_;
};

}  // namespace host
