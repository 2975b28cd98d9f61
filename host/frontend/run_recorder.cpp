// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/frontend/run_recorder.h"

#include <cstdio>

#include "host/keyboard/pc_keys.h"

namespace host {

namespace {

constexpr char StickLetters[2] = {'a', 'b'};
constexpr emu::Stick PortSticks[2] = {emu::Stick::A, emu::Stick::B};

// A one-shot length as a fraction of travel with every digit a double has:
// the replay's arithmetic gives back the same whole nanoseconds.
std::string Position(int64_t durationNs) {
  const double percent = static_cast<double>(durationNs - emu::StickMinimumNs) * 100.0 /
                         static_cast<double>(emu::StickTravelNs);
  char text[40];
  std::snprintf(text, sizeof text, "%.17g%%", percent);
  return text;
}

class RecordingFrontEnd final : public FrontEnd {
 public:
  RecordingFrontEnd(std::unique_ptr<FrontEnd> frontEnd, RunRecorder& recorder)
      : frontEnd_(std::move(frontEnd)), recorder_(recorder) {}

  void Sync(emu::Machine& machine) override {
    recorder_.Look(machine);
    frontEnd_->Sync(machine);
    recorder_.Sticks(machine.GamePort());
  }
  void Show(const emu::Machine& machine) override { frontEnd_->Show(machine); }
  bool WaitForInput(std::chrono::steady_clock::time_point until) override {
    return frontEnd_->WaitForInput(until);
  }
  bool QuitRequested() const override { return frontEnd_->QuitRequested(); }
  void KeepLastScreen(emu::Machine& machine, int exitStatus) override {
    frontEnd_->KeepLastScreen(machine, exitStatus);
  }
  void Finish(emu::Machine& machine) override { frontEnd_->Finish(machine); }

 private:
  std::unique_ptr<FrontEnd> frontEnd_;
  RunRecorder& recorder_;
};

}  // namespace

void RunRecorder::Look(const emu::Machine& machine) {
  if (!started_) {
    started_ = true;
    startNs_ = machine.NowNs();
  }
  // The look scheduled for whole millisecond T runs at the first seam call
  // at or after T, and so does a script's command at T.
  atMs_ = static_cast<uint64_t>((machine.NowNs() - startNs_) / InputGrainNs);
}

void RunRecorder::Key(const std::string& name, bool down) {
  Line(std::string(down ? "down " : "up ") + name);
}

void RunRecorder::KeyCode(uint8_t scanCode, bool down) {
  // The first name of a code is the one scripts take for it ("break", not
  // "scrolllock").
  for (const std::string_view name : KeyNames()) {
    if (ScanCodeOf(name) != scanCode) continue;
    Key(std::string(name), down);
    return;
  }
}

void RunRecorder::Sticks(const emu::GamePort& port) {
  // The first look writes the whole state: the script's defaults need not
  // be the front end's.
  const bool first = !sticksWritten_;
  sticksWritten_ = true;
  for (int slot = 0; slot < 2; ++slot) {
    const emu::Stick stick = PortSticks[slot];
    StickState now;
    now.plugged = port.Plugged(stick);
    now.x = port.AxisDurationNs(stick, 0);
    now.y = port.AxisDurationNs(stick, 1);
    for (int button = 0; button < 2; ++button) now.buttons[button] = port.ButtonDown(stick, button);
    StickState& was = sticks_[slot];
    const std::string name = std::string("stick ") + StickLetters[slot];
    if (now.plugged && (first || !was.plugged || now.x != was.x || now.y != was.y)) {
      Line(name + " " + Position(now.x) + " " + Position(now.y));
    } else if (!now.plugged && (first || was.plugged)) {
      Line(name + " none");
    }
    for (int button = 0; button < 2; ++button) {
      if (now.buttons[button] == was.buttons[button]) continue;
      Line(std::string("button ") + StickLetters[slot] + std::to_string(button + 1) +
           (now.buttons[button] ? " down" : " up"));
    }
    was = now;
  }
}

void RunRecorder::Line(const std::string& action) {
  script_ += "at " + std::to_string(atMs_) + " " + action + "\n";
}

std::unique_ptr<FrontEnd> MakeRecordingFrontEnd(std::unique_ptr<FrontEnd> frontEnd,
                                                RunRecorder& recorder) {
  return std::make_unique<RecordingFrontEnd>(std::move(frontEnd), recorder);
}

}  // namespace host
