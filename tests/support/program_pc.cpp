// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/program_pc.h"

#include <gtest/gtest.h>

#include "host/outputs/screen_text.h"

namespace harness {

namespace {

// Runs a program on an emulated machine and turns the machine's state into Screen values that
// tests can compare. The constructor picks the model and start-up mode; Schedule hands over a
// parsed script whose dump actions fill shots while the program runs, and Run stores the last
// capture in final. RunBody takes the same route with a body of the test's own, passed through two
// file-level variables. An unknown machine name fails the test here, yet still gives mode 0 unless
// a mode was asked for.
uint8_t StartMode(std::string_view machineName, int startMode) {
  const emu::MachineModel* model = emu::FindMachineModel(machineName);
  EXPECT_NE(model, nullptr) << "no machine model " << machineName;
  if (startMode >= 0) return static_cast<uint8_t>(startMode);
  return model == nullptr ? 0 : model->defaultStartMode;
}

// Falls back to "vga" so that the constructor still has a model to refer to once StartMode has
// recorded the failure for an unknown name.
const emu::MachineModel& Model(std::string_view machineName) {
  const emu::MachineModel* model = emu::FindMachineModel(machineName);
  return model != nullptr ? *model : *emu::FindMachineModel("vga");
}

// The body that ProgramPc::RunBody runs as a program's entry.
const std::function<void()>* runningBody = nullptr;
// Stays false when the body ends the program instead of returning, which is how RunBody tells the
// two apart.
bool bodyReturned = false;

void RunningBody() {
  (*runningBody)();
  bodyReturned = true;
}

}  // namespace

Screen Capture(const emu::Machine& machine) {
  const emu::Video& video = machine.Video();
  Screen screen;
  screen.atNs = machine.NowNs();
  screen.mode = video.Mode();
  host::ScreenText text = host::ReadScreenText(video);
  screen.text = std::move(text.rows);
  screen.colours = std::move(text.attributes);
  if (screen.mode.graphics) screen.picture = host::RenderScreen(video);
  // The emulated video counts rows and columns from 0 and Screen counts from 1, so 12 and 43
  // become 13 and 44.
  screen.cursorRow = video.CursorRow() + 1;
  screen.cursorColumn = video.CursorColumn() + 1;
  screen.cursorVisible = video.CursorVisible();
  screen.speakerOn = machine.Timer().SpeakerOn();
  screen.speakerHz = machine.Timer().SpeakerHz();
  return screen;
}

ProgramPc::ProgramPc(std::string_view programName, std::string_view machineName, int startMode,
                     uint8_t attribute)
    : run_(Model(machineName), programName, StartMode(machineName, startMode), attribute),
      machine(run_.Machine()),
      prepared(run_.Prepared()) {}

void ProgramPc::Schedule(std::string_view scriptText) {
  host::Script script;
  std::string error;
  // A failed ASSERT leaves only this function: nothing is scheduled, and the calling test carries
  // on.
  ASSERT_TRUE(host::ParseScript(scriptText, "test script", script, error)) << error;
  run_.Schedule(script, [this](const host::WriteAction& w) { shots[w.path] = Capture(machine); });
}

emu::ProgramEnd ProgramPc::Run(host::ProgramEntry entry, emu::TimeNs limitNs) {
  // The run takes a point in time, not a length: a limit of 700 ms at 200 ms stops at 900 ms.
  // NeverNs is passed on as it is, since adding to it would give another value.
  const emu::TimeNs stopAtNs = limitNs == emu::NeverNs ? emu::NeverNs : machine.NowNs() + limitNs;
  const emu::ProgramEnd outcome = run_.Run(entry, stopAtNs);
  final = Capture(machine);
  return outcome;
}

void ProgramPc::RunBody(const std::function<void()>& body) {
  // Points at the caller's body, so it holds only for this run and is cleared afterwards.
  runningBody = &body;
  bodyReturned = false;
  const emu::ProgramEnd outcome = run_.Run(RunningBody, emu::NeverNs);
  runningBody = nullptr;
  EXPECT_TRUE(bodyReturned) << "the call ended the program"
                            << (outcome.exitCode
                                    ? " with exit code " + std::to_string(*outcome.exitCode)
                                    : "");
}

const Screen& ProgramPc::Shot(const std::string& name) const {
  // Gives the reference something to refer to after a failed lookup. It has no rows, so reading
  // one from it throws.
  static const Screen none;
  const auto found = shots.find(name);
  EXPECT_NE(found, shots.end()) << "no screen captured as " << name;
  return found == shots.end() ? none : found->second;
}

std::vector<host::ToneChange> ProgramPc::TonesFrom(emu::TimeNs fromNs) const {
  std::vector<host::ToneChange> later;
  for (const host::ToneChange& tone : Tones()) {
    if (tone.atNs >= fromNs) later.push_back(tone);
  }
  return later;
}

}  // namespace harness
