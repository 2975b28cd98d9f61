// SPDX-License-Identifier: GPL-2.0-or-later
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
#include "host/frontend/frontend.h"
#include "host/outputs/tone_log.h"
#include "host/script/schedule.h"
#include "host/script/script.h"

namespace host {

using ProgramEntry = void (*)();

struct Program {
  std::string_view name;  // "trimscope", "stickmon"
  ProgramEntry entry;
  // What a person with one stick expects of the program.
  StickB defaultStickB = StickB::Absent;
};

// The DOS prompt line of the start-up screen: C:\>TRIMSCOPE.
std::string PromptLine(std::string_view programName);

// Puts the start-up screen on the machine (the mode, blank in the attribute,
// the prompt on row 1, the cursor at row 2, column 1).  False if the machine
// cannot show that mode.
bool PrepareStartScreen(emu::Machine& machine, uint8_t mode, uint8_t attribute,
                        std::string_view programName);

// Runs a program's entry procedure on a machine made elsewhere until it
// exits, or until virtual time reaches stopAtNs (emu::NeverNs for no limit)
// or the host stops it.
emu::ProgramEnd RunEntry(emu::Machine& machine, ProgramEntry entry, emu::TimeNs stopAtNs);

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
  emu::ProgramEnd Run(ProgramEntry entry, emu::TimeNs stopAtNs);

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
