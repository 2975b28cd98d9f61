// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/frontend/run_recorder.h"

#include <array>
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
  // A firing write since the last look showed the program the positions
  // waiting to be written.
  if (port.FiredAtNs() != firedAtNs_) {
    firedAtNs_ = port.FiredAtNs();
    WritePending();
  }
  for (int slot = 0; slot < 2; ++slot) {
    const emu::Stick stick = PortSticks[slot];
    StickState now;
    now.plugged = port.Plugged(stick);
    now.x = port.AxisDurationNs(stick, 0);
    now.y = port.AxisDurationNs(stick, 1);
    for (int button = 0; button < 2; ++button) now.buttons[button] = port.ButtonDown(stick, button);
    StickState& was = sticks_[slot];
    PendingPosition& pending = pending_[slot];
    if (now.plugged && (first || !was.plugged)) {
      pending.waiting = false;
      Line(PositionLine(slot, now.x, now.y));
      written_[slot] = now;
    } else if (now.plugged && (now.x != was.x || now.y != was.y)) {
      // Back where the record has it: nothing to write.
      const bool written = now.x == written_[slot].x && now.y == written_[slot].y;
      pending = PendingPosition{!written, atMs_, now.x, now.y};
    } else if (!now.plugged && (first || was.plugged)) {
      // A position the program never saw goes with the stick.
      pending.waiting = false;
      Line(std::string("stick ") + StickLetters[slot] + " none");
      written_[slot].plugged = false;
    }
    for (int button = 0; button < 2; ++button) {
      if (now.buttons[button] == was.buttons[button]) continue;
      Line(std::string("button ") + StickLetters[slot] + std::to_string(button + 1) +
           (now.buttons[button] ? " down" : " up"));
    }
    was = now;
  }
}

std::string RunRecorder::PositionLine(int slot, int64_t x, int64_t y) const {
  return std::string("stick ") + StickLetters[slot] + " " + Position(x) + " " + Position(y);
}

std::array<int, 2> RunRecorder::PendingOrder() const {
  // In the order they were taken, so that times never go back.
  const bool secondFirst =
      pending_[1].waiting && (!pending_[0].waiting || pending_[1].atMs < pending_[0].atMs);
  return secondFirst ? std::array<int, 2>{1, 0} : std::array<int, 2>{0, 1};
}

void RunRecorder::WritePending() {
  for (const int slot : PendingOrder()) {
    PendingPosition& pending = pending_[slot];
    if (!pending.waiting) continue;
    pending.waiting = false;
    Append(pending.atMs, PositionLine(slot, pending.x, pending.y));
    written_[slot].x = pending.x;
    written_[slot].y = pending.y;
  }
}

void RunRecorder::Line(const std::string& action) {
  WritePending();
  Append(atMs_, action);
}

void RunRecorder::Append(uint64_t atMs, const std::string& action) {
  if (stoppedAtMs_) return;
  const std::string line = "at " + std::to_string(atMs) + " " + action + "\n";
  if (script_.size() + line.size() + ReservedBytes <= limitBytes_) {
    script_ += line;
    return;
  }
  stoppedAtMs_ = atMs;
  script_ += "# the recording stops here, at " + std::to_string(atMs) +
             " ms: a longer record would be more than a script may hold\n";
}

std::string RunRecorder::Script() const {
  std::string script = script_;
  if (stoppedAtMs_) return script;
  for (const int slot : PendingOrder()) {
    const PendingPosition& pending = pending_[slot];
    if (!pending.waiting) continue;
    script += "at " + std::to_string(pending.atMs) + " " +
              PositionLine(slot, pending.x, pending.y) + "\n";
  }
  return script;
}

std::unique_ptr<FrontEnd> MakeRecordingFrontEnd(std::unique_ptr<FrontEnd> frontEnd,
                                                RunRecorder& recorder) {
  return std::make_unique<RecordingFrontEnd>(std::move(frontEnd), recorder);
}

}  // namespace host
