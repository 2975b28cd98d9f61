#include "host/frontend/core.h"

#include <array>
#include <chrono>

#include "host/frontend/screen_state.h"
#include "host/typing.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ScanCodeCount = 128;

// The platform's input, applied to the machine as it arrives; the pointer
// waits for the sticks, which it may stand in for.
class MachineInput final : public HostInput {
 public:
  // The machine that input goes to until the next call.
  void Attach(emu::Machine& machine) { machine_ = &machine; }

  void KeyDown(uint8_t code) override {
    if (code >= ScanCodeCount) return;
    ++held_[code];
    machine_->Keys().KeyDown(code);
  }
  void KeyUp(uint8_t code) override {
    if (code >= ScanCodeCount || held_[code] == 0) return;
    if (--held_[code] == 0) machine_->Keys().KeyUp(code);
  }
  void ReleaseKeys() override {
    for (int code = 0; code < ScanCodeCount; ++code) {
      if (held_[code] == 0) continue;
      held_[code] = 1;
      KeyUp(static_cast<uint8_t>(code));
    }
  }
  void Type(const KeyCombo& combo) override { TypeCombo(*machine_, combo); }
  void Pointer(double x, double y, bool left, bool right) override {
    pointer_ = {x, y, left, right};
    pointerMoved_ = true;
  }
  void Quit() override { quit_ = true; }

  // The program has ended: keys still held stay down in no one's PC.
  void ForgetKeys() { held_ = {}; }
  bool QuitRequested() const { return quit_; }
  // Moves joystick A to the pointer if it moved since the last call.
  void ApplyPointer(emu::GamePort& port) {
    if (!pointerMoved_) return;
    pointerMoved_ = false;
    ApplyMouseStick(port, pointer_.x, pointer_.y, pointer_.left, pointer_.right);
  }

 private:
  struct PointerState {
    double x = 0;
    double y = 0;
    bool left = false;
    bool right = false;
  };

  emu::Machine* machine_ = nullptr;
  std::array<int, ScanCodeCount> held_{};
  PointerState pointer_;
  bool pointerMoved_ = false;
  bool quit_ = false;
};

class FrontEndCore final : public FrontEnd {
 public:
  FrontEndCore(std::unique_ptr<Platform> platform, std::unique_ptr<StickDriver> sticks,
               std::unique_ptr<Sound> sound)
      : platform_(std::move(platform)),
        cadence_(platform_->DrawCadence()),
        sticks_(std::move(sticks)),
        sound_(std::move(sound)) {}

  void Sync(emu::Machine& machine) override {
    input_.Attach(machine);
    platform_->TakeInput(input_);
    sticks_->Update(machine.Port());
    if (sticks_->MouseDrivesA()) input_.ApplyPointer(machine.Port());
    if (sound_) sound_->Set(machine.Clock().SpeakerOn(), machine.Clock().SpeakerHz());
    if (platform_->TakeRedrawRequest()) drawAgain_ = true;
    const Clock::time_point now = Clock::now();
    if (drawAgain_ || now - lastDrawAt_ >= cadence_.interval) Look(machine, now);
  }

  bool QuitRequested() const override { return input_.QuitRequested(); }

  void Finish(emu::Machine& machine) override {
    input_.Attach(machine);
    if (sound_) sound_->Set(false, 0);
    input_.ForgetKeys();
    drawAgain_ = true;
    Look(machine, Clock::now());
    platform_->Finish(machine.Display());
  }

 private:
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
    platform_->Draw(machine.Display(), state.phase, changed, again);
  }

  std::unique_ptr<Platform> platform_;
  const Cadence cadence_;
  std::unique_ptr<StickDriver> sticks_;
  // The sound and the sticks go before the platform they may belong to.
  std::unique_ptr<Sound> sound_;
  MachineInput input_;
  ScreenState last_;
  Clock::time_point lastDrawAt_{};
  bool drawn_ = false;
  bool drawAgain_ = true;
};

}  // namespace

std::unique_ptr<FrontEnd> MakeFrontEnd(std::unique_ptr<Platform> platform,
                                       std::unique_ptr<StickDriver> sticks,
                                       std::unique_ptr<Sound> sound) {
  return std::make_unique<FrontEndCore>(std::move(platform), std::move(sticks), std::move(sound));
}

}  // namespace host
