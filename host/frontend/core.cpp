// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/frontend/core.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "host/common/stop_signals.h"
#include "host/frontend/host_keys.h"
#include "host/frontend/screen_state.h"
#include "host/keyboard/typing.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ScanCodeCount = 128;

// How far one host arrow key moves joystick A: a part of its travel, less
// with Shift for the last touches on the crosshairs.
constexpr double StickStep = 1.0 / 20;
constexpr double FineStickStep = 1.0 / 200;
// A terminal reports a held key as the same key again and again, the first
// repeat within this time.
constexpr auto TerminalRepeatDelay = std::chrono::milliseconds(700);

// The platform's input, applied to the machine as it arrives; the pointer
// waits for the sticks, which it may stand in for.  The host's keys are
// taken out first; after the program's end keys only end the wait.
class MachineInput final : public HostInput {
 public:
  // The machine that input goes to until the next call.
  void Attach(emu::Machine& machine) { machine_ = &machine; }
  void RecordTo(RunRecorder* recorder) { recorder_ = recorder; }

  void KeyDown(uint8_t code) override {
    if (code >= ScanCodeCount) return;
    if (hostKeys_.KeyDown(code, held_[ScanCtrl] > 0, Shifted(), events_)) return;
    if (ended_) {
      // A modifier alone is no key press, only what may start one.
      if (held_[code] == 0 && !IsModifier(code)) keyAfterEnd_ = true;
      ++held_[code];
      return;
    }
    ++held_[code];
    machine_->Keyboard().KeyDown(code);
    if (recorder_ != nullptr) recorder_->KeyCode(code, true);
  }
  void KeyRepeat(uint8_t code) override {
    if (code >= ScanCodeCount) return;
    if (hostKeys_.KeyRepeat(code, Shifted(), events_)) return;
    // A key whose going down the PC never saw (it went down while the
    // window had no keyboard) is held from now on.
    if (held_[code] == 0) held_[code] = 1;
    if (!ended_) machine_->Keyboard().KeyDown(code);
  }
  void KeyUp(uint8_t code) override {
    if (code >= ScanCodeCount) return;
    if (hostKeys_.KeyUp(code)) return;
    if (held_[code] == 0) return;
    if (--held_[code] == 0 && !ended_) {
      machine_->Keyboard().KeyUp(code);
      if (recorder_ != nullptr) recorder_->KeyCode(code, false);
    }
  }
  void ReleaseKeys() override {
    for (int code = 0; code < ScanCodeCount; ++code) {
      if (held_[code] == 0) continue;
      held_[code] = 1;
      KeyUp(static_cast<uint8_t>(code));
    }
  }
  void Type(const KeyCombo& combo) override {
    const Clock::time_point now = Clock::now();
    const bool repeat = now - lastTypedAt_ < TerminalRepeatDelay && lastTyped_.key == combo.key &&
                        lastTyped_.modifiers == combo.modifiers;
    lastTyped_ = combo;
    lastTypedAt_ = now;
    bool ctrl = false;
    bool shift = false;
    for (uint8_t modifier : combo.modifiers) {
      ctrl = ctrl || modifier == ScanCtrl;
      shift = shift || modifier == ScanLeftShift;
    }
    if (hostKeys_.KeyDown(combo.key, ctrl, shift, events_)) {
      hostKeys_.KeyUp(combo.key);
      return;
    }
    if (ended_) {
      if (!repeat) keyAfterEnd_ = true;
      return;
    }
    TypeStrokes(combo, [this](uint8_t code, bool down) {
      StrokeKey(*machine_, code, down);
      if (recorder_ != nullptr) recorder_->KeyCode(code, down);
    });
  }
  void Pointer(double x, double y, bool left, bool right) override {
    // A click may come as a press and a release in one report of input.
    pointer_ = {x, y, left, right, pointer_.pressedLeft || left, pointer_.pressedRight || right};
    pointerMoved_ = true;
  }
  void Quit() override { quit_ = true; }

  // The program has ended: keys still held stay down in no one's PC, and
  // from now on a key pressed (not one of the host's) ends the wait for one.
  void End() {
    ended_ = true;
    keyAfterEnd_ = false;
  }
  bool KeyAfterEnd() const { return keyAfterEnd_; }
  bool QuitRequested() const { return quit_; }
  bool HostKeysActive() const { return hostKeys_.Active(); }
  // The host keys pressed since the last call.
  std::vector<HostKeyEvent> TakeHostKeys() { return std::exchange(events_, {}); }

  // The pointer's place and buttons, which the host keys move too.
  struct PointerState {
    double x = CentreFraction;
    double y = CentreFraction;
    bool left = false;
    bool right = false;
    // The buttons went down since the last call, though they may be up again.
    bool pressedLeft = false;
    bool pressedRight = false;
  };
  // The pointer if it moved since the last call.
  std::optional<PointerState> TakePointer() {
    if (!pointerMoved_) return std::nullopt;
    pointerMoved_ = false;
    const PointerState taken = pointer_;
    pointer_.pressedLeft = pointer_.pressedRight = false;
    return taken;
  }

 private:
  bool Shifted() const { return held_[ScanLeftShift] > 0 || held_[RightShiftScanCode] > 0; }
  static constexpr uint8_t RightShiftScanCode = 0x36;

  emu::Machine* machine_ = nullptr;
  RunRecorder* recorder_ = nullptr;
  std::array<int, ScanCodeCount> held_{};
  HostKeys hostKeys_;
  std::vector<HostKeyEvent> events_;
  PointerState pointer_;
  bool pointerMoved_ = false;
  KeyCombo lastTyped_{};
  Clock::time_point lastTypedAt_{};
  bool ended_ = false;
  bool keyAfterEnd_ = false;
  bool quit_ = false;
};

// Where the host puts joystick A, as fractions of its travel: the arrows
// move it from where it stands, within the screen.
struct StickPlace {
  double x = CentreFraction;
  double y = CentreFraction;

  // The pointer may stand past the PC's screen: the stick stops at its edge.
  bool MoveTo(double pointerX, double pointerY) {
    x = std::clamp(pointerX, 0.0, 1.0);
    y = std::clamp(pointerY, 0.0, 1.0);
    return true;
  }
  // Applies a host key; false for keys that do not move the stick.
  bool Take(const HostKeyEvent& event) {
    const double step = event.fine ? FineStickStep : StickStep;
    switch (event.command) {
      case HostCommand::StickLeft:
        return MoveTo(x - step, y);
      case HostCommand::StickRight:
        return MoveTo(x + step, y);
      case HostCommand::StickUp:
        return MoveTo(x, y - step);
      case HostCommand::StickDown:
        return MoveTo(x, y + step);
      case HostCommand::StickCentre:
        return MoveTo(CentreFraction, CentreFraction);
      default:
        return false;
    }
  }
};

class FrontEndCore final : public FrontEnd {
 public:
  FrontEndCore(std::unique_ptr<Platform> platform, std::unique_ptr<StickDriver> sticks,
               std::unique_ptr<Sound> sound, CoreSettings settings)
      : platform_(std::move(platform)),
        cadence_(platform_->DrawCadence()),
        sticks_(std::move(sticks)),
        sound_(std::move(sound)),
        settings_(std::move(settings)),
        muted_(settings_.muted) {
    input_.RecordTo(settings_.recorder);
  }

  void Sync(emu::Machine& machine) override {
    input_.Attach(machine);
    if (settings_.recorder != nullptr) settings_.recorder->Look(machine);
    platform_->TakeInput(input_);
    const Clock::time_point now = Clock::now();
    sticks_->Update(machine.GamePort(), machine.NowNs());
    MoveStickA(machine.GamePort(), machine.NowNs());
    if (settings_.recorder != nullptr) settings_.recorder->Sticks(machine.GamePort());
    ShowHostKeys();
    SetSound(machine);
    if (platform_->TakeRedrawRequest()) drawAgain_ = true;
    LookWhenDue(machine, now);
  }

  void Show(const emu::Machine& machine) override {
    SetSound(machine);
    LookWhenDue(machine, Clock::now());
  }

  bool WaitForInput(Clock::time_point until) override {
    // What falls due by itself, as the last Sync left it.
    const Clock::time_point due = platform_->PendingInputAt();
    for (;;) {
      const Clock::time_point now = Clock::now();
      if (heldBack_ != nullptr && now - lastDrawAt_ >= cadence_.interval) {
        const emu::Machine& machine = *std::exchange(heldBack_, nullptr);
        Look(machine, now);
        continue;
      }
      if (due <= now) return true;
      if (now >= until) return false;
      Clock::time_point wake = std::min(until, due);
      if (heldBack_ != nullptr) wake = std::min(wake, lastDrawAt_ + cadence_.interval);
      if (platform_->WaitForInput(wake - now)) return true;
    }
  }

  bool QuitRequested() const override { return input_.QuitRequested(); }

  void KeepLastScreen(emu::Machine& machine, int exitStatus) override {
    input_.Attach(machine);
    // What the person does to leave the last screen is not part of the run.
    input_.RecordTo(nullptr);
    if (sound_) sound_->Set(false, 0);
    input_.End();
    ShowLine(EndedLine(settings_.programName, exitStatus));
    keysLineShown_ = -1;
    drawAgain_ = true;
    Look(machine, Clock::now());
    // A stop signal ends the wait too; the status stays the program's.
    while (!input_.KeyAfterEnd() && !input_.QuitRequested() && StopSignalReceived() == 0) {
      platform_->WaitForInput(EndPollInterval);
      platform_->TakeInput(input_);
      for (const HostKeyEvent& event : input_.TakeHostKeys()) {
        if (event.command == HostCommand::Quit) input_.Quit();
        ForPlatform(event.command);
      }
      if (platform_->TakeRedrawRequest()) {
        drawAgain_ = true;
        Look(machine, Clock::now());
      }
    }
  }

  void Finish(emu::Machine& machine) override {
    input_.Attach(machine);
    if (sound_) sound_->Set(false, 0);
    input_.End();
    drawAgain_ = true;
    Look(machine, Clock::now());
    platform_->Finish(machine.Video());
  }

 private:
  static constexpr auto EndPollInterval = std::chrono::milliseconds(10);

  void SetSound(const emu::Machine& machine) {
    if (sound_) {
      sound_->Set(machine.Timer().SpeakerOn() && !muted_, machine.Timer().SpeakerHz());
    }
  }

  // Looks at the screen unless the last picture is younger than a frame: a
  // change then waits for the frame's end (WaitForInput shows it).
  void LookWhenDue(const emu::Machine& machine, Clock::time_point now) {
    if (drawAgain_ || now - lastDrawAt_ >= cadence_.interval) {
      heldBack_ = nullptr;
      Look(machine, now);
    } else if (StateOf(machine, cadence_.showsBlinkPhase) != last_) {
      heldBack_ = &machine;
    }
  }

  // Joystick A as the host moves it: the mouse where it stands in, and the
  // host keys.  Its place and its buttons are apart: a button pressed moves
  // nothing, and the place stays where the arrows, c or the mouse put it
  // last.  A button let go goes up on the port once the program has seen it
  // (ButtonPresses), a host key's press too: so one press ends one phase.
  void MoveStickA(emu::GamePort& port, emu::TimeNs nowNs) {
    const bool mouseDrivesA = sticks_->MouseDrivesA();
    bool placed = false;
    std::array<bool, HostStickButtons> clicked{};
    if (const std::optional<MachineInput::PointerState> pointer = input_.TakePointer()) {
      // A click, or the window losing the keyboard, reports the pointer
      // where it already was: only a pointer that moved moves the stick.
      const bool moved = !pointerSeen_ || pointer->x != mouse_.x || pointer->y != mouse_.y;
      mouse_ = *pointer;
      pointerSeen_ = true;
      clicked = {pointer->pressedLeft, pointer->pressedRight};
      if (moved && mouseDrivesA) placed = stickA_.MoveTo(pointer->x, pointer->y);
    }
    std::array<bool, HostStickButtons> tapped{};
    for (const HostKeyEvent& event : input_.TakeHostKeys()) {
      switch (event.command) {
        case HostCommand::Button1:
          tapped[0] = true;
          break;
        case HostCommand::Button2:
          tapped[1] = true;
          break;
        case HostCommand::Mute:
          muted_ = !muted_;
          break;
        case HostCommand::Quit:
          input_.Quit();
          break;
        default:
          if (stickA_.Take(event)) {
            placed = true;
          } else {
            ForPlatform(event.command);
          }
          break;
      }
    }
    if (!settings_.keysDriveA) tapped = {};
    if (placed && (mouseDrivesA || settings_.keysDriveA)) {
      port.SetPlugged(emu::Stick::A, true);
      port.SetAxisFraction(emu::Stick::A, 0, stickA_.x);
      port.SetAxisFraction(emu::Stick::A, 1, stickA_.y);
    }
    ButtonPresses& presses = sticks_->Presses();
    const std::array<bool, HostStickButtons> mouseHeld = {mouse_.left, mouse_.right};
    for (int button = 0; button < HostStickButtons; ++button) {
      const bool mouseDown = mouseDrivesA && (mouseHeld[button] || clicked[button]);
      if (mouseDown || tapped[button]) {
        if (!port.Plugged(emu::Stick::A)) port.SetPlugged(emu::Stick::A, true);
        presses.Set(port, emu::Stick::A, button, true, nowNs);
        keyPress_[button] = keyPress_[button] || tapped[button];
      } else if (mouseDrivesA || keyPress_[button]) {
        // A host stick's own presses are its driver's to let go.
        presses.Set(port, emu::Stick::A, button, false, nowNs);
      }
      if (!port.ButtonDown(emu::Stick::A, button)) keyPress_[button] = false;
    }
  }

  // The host keys that the platform does: looking over the screen, filling it.
  void ForPlatform(HostCommand command) {
    if (command == HostCommand::LookUp) platform_->Look(-1);
    if (command == HostCommand::LookDown) platform_->Look(1);
    if (command == HostCommand::Follow) platform_->Look(0);
    if (command == HostCommand::FullScreen) platform_->ToggleFullScreen();
  }

  // The line follows two flags: it is built again only when one changes.
  void ShowHostKeys() {
    const int keysLine = (input_.HostKeysActive() ? 1 : 0) | (muted_ ? 2 : 0);
    if (keysLine == keysLineShown_) return;
    keysLineShown_ = keysLine;
    ShowLine(HostKeysLine(input_.HostKeysActive(), muted_, platform_->CanFillScreen()));
  }
  void ShowLine(const std::string& line) {
    if (line == hostLine_) return;
    hostLine_ = line;
    platform_->ShowHostLine(line);
  }

  void Look(const emu::Machine& machine, Clock::time_point now) {
    const ScreenState state = StateOf(machine, cadence_.showsBlinkPhase);
    if (drawn_ && state == last_ && !drawAgain_) return;
    lastDrawAt_ = now;
    const bool changed =
        !drawn_ || state.changeCount != last_.changeCount || state.mode != last_.mode;
    last_ = state;
    drawn_ = true;
    const bool again = drawAgain_;
    drawAgain_ = false;
    platform_->Draw(machine.Video(), state.phase, changed, again);
  }

  std::unique_ptr<Platform> platform_;
  const Cadence cadence_;
  std::unique_ptr<StickDriver> sticks_;
  // The sound and the sticks go before the platform they may belong to.
  std::unique_ptr<Sound> sound_;
  const CoreSettings settings_;
  MachineInput input_;
  // The pointer as last reported, and whether it has been.
  MachineInput::PointerState mouse_;
  bool pointerSeen_ = false;
  StickPlace stickA_;
  // A host key's press of joystick A's button is on the port.
  std::array<bool, HostStickButtons> keyPress_{};
  bool muted_;
  std::string hostLine_;
  // The flags of the host keys' line last shown; -1 when another line was.
  int keysLineShown_ = -1;
  ScreenState last_;
  Clock::time_point lastDrawAt_{};
  // The machine whose changed screen waits for the frame's end, if any.
  const emu::Machine* heldBack_ = nullptr;
  bool drawn_ = false;
  bool drawAgain_ = true;
};

}  // namespace

std::unique_ptr<FrontEnd> MakeFrontEnd(std::unique_ptr<Platform> platform,
                                       std::unique_ptr<StickDriver> sticks,
                                       std::unique_ptr<Sound> sound, CoreSettings settings) {
  return std::make_unique<FrontEndCore>(std::move(platform), std::move(sticks), std::move(sound),
                                        std::move(settings));
}

}  // namespace host
