// SPDX-License-Identifier: GPL-2.0-or-later
// The front-end core over a platform of the test's own: what the host keys
// do to the tone, and which of a person's inputs end the wait on the last
// screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "emu/machine.h"
#include "host/frontend/core.h"
#include "host/frontend/host_keys.h"
#include "host/keyboard/pc_keys.h"

namespace host {
namespace {

using Input = std::function<void(HostInput&)>;

// Hands out one scripted input a call, then leaves through the host (so
// that a wait that nothing ends still ends), and keeps the host's lines.
class ScriptedPlatform final : public Platform {
 public:
  explicit ScriptedPlatform(std::vector<Input> inputs) : inputs_(std::move(inputs)) {}
  ScriptedPlatform(std::vector<Input> inputs, std::chrono::nanoseconds frame)
      : inputs_(std::move(inputs)), frame_(frame) {}
  Cadence DrawCadence() const override { return Cadence{frame_, false}; }
  void TakeInput(HostInput& input) override {
    if (taken < inputs_.size()) {
      inputs_[taken++](input);
    } else {
      input.Quit();
    }
  }
  bool TakeRedrawRequest() override { return false; }
  void Draw(const emu::Video&, BlinkPhase, bool, bool) override { ++draws; }
  void ShowHostLine(const std::string& line) override { lines.push_back(line); }
  bool WaitForInput(std::chrono::nanoseconds timeout) override {
    std::this_thread::sleep_for(timeout);
    return false;
  }

  size_t taken = 0;
  int draws = 0;
  std::vector<std::string> lines;

 private:
  std::vector<Input> inputs_;
  std::chrono::nanoseconds frame_{0};
};

class RecordedSound final : public Sound {
 public:
  void Set(bool on, uint32_t) override { sounding = on; }
  bool sounding = false;
};

struct Core {
  ScriptedPlatform* platform;
  RecordedSound* sound;
  std::unique_ptr<FrontEnd> frontEnd;
};

Core MakeCore(std::vector<Input> inputs, bool muted,
              std::chrono::nanoseconds frame = std::chrono::nanoseconds(0)) {
  auto platform = std::make_unique<ScriptedPlatform>(std::move(inputs), frame);
  auto sound = std::make_unique<RecordedSound>();
  Core core{platform.get(), sound.get(), nullptr};
  core.frontEnd = MakeFrontEnd(
      std::move(platform), std::make_unique<StickDriver>(std::make_unique<NoHostSticks>(), false),
      std::move(sound), CoreSettings{"trimscope", true, muted});
  return core;
}

// Ctrl+] and then a key, as a window reports them.
Input HostKey(const char* name) {
  return [name](HostInput& input) {
    input.KeyDown(ScanCtrl);
    input.KeyDown(HostPrefixScanCode);
    input.KeyUp(HostPrefixScanCode);
    input.KeyUp(ScanCtrl);
    input.KeyDown(*ScanCodeOf(name));
    input.KeyUp(*ScanCodeOf(name));
  };
}
// A key down and up again, as the host keys' second key.
Input KeyDownUp(const char* name) {
  return [name](HostInput& input) {
    input.KeyDown(*ScanCodeOf(name));
    input.KeyUp(*ScanCodeOf(name));
  };
}
Input KeyDown(const char* name) {
  return [name](HostInput& input) { input.KeyDown(*ScanCodeOf(name)); };
}
Input KeyRepeat(const char* name) {
  return [name](HostInput& input) { input.KeyRepeat(*ScanCodeOf(name)); };
}

void SoundTheSpeaker(emu::Machine& machine) {
  machine.PortOut(0x43, 0xB6);
  machine.PortOut(0x42, 0xA9);
  machine.PortOut(0x42, 0x04);
  machine.PortOut(0x61, 0x03);
}

TEST(FrontEndCore, TheToneIsMutedByTheOptionAndByTheHostKey) {
  struct Case {
    const char* name;
    bool muted;
    std::vector<Input> inputs;
    bool sounding;
  };
  const Input nothing = [](HostInput&) {};
  const Case cases[] = {
      {"plain", false, {nothing}, true},
      {"--mute", true, {nothing}, false},
      {"Ctrl+] m", false, {HostKey("m")}, false},
      {"--mute, then Ctrl+] m", true, {HostKey("m")}, true},
      {"Ctrl+] m twice", false, {HostKey("m"), HostKey("m")}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emu::Machine machine(*emu::FindMachineModel("vga"));
    SoundTheSpeaker(machine);
    ASSERT_TRUE(machine.Timer().SpeakerOn());
    Core core = MakeCore(c.inputs, c.muted);
    for (size_t i = 0; i < c.inputs.size(); ++i) core.frontEnd->Sync(machine);
    EXPECT_EQ(core.sound->sounding, c.sounding);
    EXPECT_NE(core.platform->lines.back().find(c.sounding ? "m mute" : "m sound"),
              std::string::npos)
        << core.platform->lines.back();
  }
}

TEST(FrontEndCore, OnlyANewKeyEndsTheLastScreen) {
  const Input pointer = [](HostInput& input) { input.Pointer(0.2, 0.3, true, true); };
  const Input modifier = [](HostInput& input) { input.KeyDown(ScanLeftShift); };
  // During the run: a held before the end.  After it: a repeating, c
  // repeating that went down while the window had no keyboard, the mouse's
  // buttons, Shift alone, Ctrl+] and a host key, and only then b.
  const std::vector<Input> inputs = {KeyDown("a"), KeyRepeat("a"), KeyRepeat("c"), pointer,
                                     modifier,     HostKey("1"),   KeyDown("b")};
  emu::Machine machine(*emu::FindMachineModel("vga"));
  Core core = MakeCore(inputs, false);
  core.frontEnd->Sync(machine);
  core.frontEnd->KeepLastScreen(machine, 2);
  EXPECT_EQ(core.platform->taken, inputs.size()) << "the wait ended early";
  EXPECT_EQ(core.platform->lines.back(),
            "trimscope ended with exit status 2: press a key to leave");
  EXPECT_FALSE(core.frontEnd->QuitRequested()) << "b did not end the wait";
}

TEST(FrontEndCore, AWaitShowsAFrameHeldBackByTheFramesEnd) {
  using Clock = std::chrono::steady_clock;
  constexpr auto Frame = std::chrono::milliseconds(50);
  emu::Machine machine(*emu::FindMachineModel("vga"));
  const Input nothing = [](HostInput&) {};
  Core core = MakeCore({nothing}, false, Frame);
  core.frontEnd->Sync(machine);
  ASSERT_EQ(core.platform->draws, 1);

  // A change within a frame of the last picture is not drawn yet...
  machine.WriteByte(0xB800, 0, 'X');
  core.frontEnd->Show(machine);
  EXPECT_EQ(core.platform->draws, 1);
  // ...but by a wait that runs past the frame's end, with no input.
  EXPECT_FALSE(core.frontEnd->WaitForInput(Clock::now() + 2 * Frame));
  EXPECT_EQ(core.platform->draws, 2);
}

// The mouse standing in for joystick A, with no host stick.
class MouseOnly final : public HostSticks {
 public:
  void Read(HostStickReadings& sticks) override { sticks = {}; }
  bool MouseDrivesA() const override { return true; }
};

Core MakeMouseCore(std::vector<Input> inputs) {
  auto platform = std::make_unique<ScriptedPlatform>(std::move(inputs));
  Core core{platform.get(), nullptr, nullptr};
  core.frontEnd = MakeFrontEnd(std::move(platform),
                               std::make_unique<StickDriver>(std::make_unique<MouseOnly>(), false),
                               nullptr, CoreSettings{"stickmon", true, false});
  return core;
}

// Joystick A's one-shot lengths at fractions of its travel.
constexpr int64_t At30Percent = 354200;
constexpr int64_t At45Percent = 519200;
constexpr int64_t At50Percent = 574200;
constexpr int64_t At75Percent = 849200;
constexpr int64_t At80Percent = 904200;
constexpr int64_t At95Percent = 1069200;
constexpr int64_t At100Percent = 1124200;

Input Pointer(double x, double y, bool left = false) {
  return [=](HostInput& input) { input.Pointer(x, y, left, false); };
}

TEST(FrontEndCore, JoystickAStaysWhereTheArrowsOrTheMouseLastPutIt) {
  struct Case {
    const char* name;
    std::vector<Input> inputs;  // one a Sync
    int64_t x;
    bool button1;  // down after the last input
  };
  const Input left = HostKey("left");
  const Input leftAgain = KeyDownUp("left");
  const Case cases[] = {
      {"Ctrl+] Left four times, then 1",
       {left, leftAgain, leftAgain, leftAgain, KeyDownUp("1")},
       At30Percent,
       true},
      {"a click where the pointer stands",
       {Pointer(0.8, 0.5), left, Pointer(0.8, 0.5, true)},
       At75Percent,
       true},
      {"the pointer moved after the arrows", {left, Pointer(0.8, 0.5)}, At80Percent, false},
      {"the pointer past the screen, then Left", {Pointer(1.6, 0.5), left}, At95Percent, false},
      {"the pointer past the screen", {Pointer(1.6, 0.5)}, At100Percent, false},
      {"Ctrl+] c", {Pointer(0.8, 0.5), HostKey("c")}, At50Percent, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emu::Machine machine(*emu::FindMachineModel("vga"));
    Core core = MakeMouseCore(c.inputs);
    for (size_t i = 0; i < c.inputs.size(); ++i) core.frontEnd->Sync(machine);
    EXPECT_EQ(machine.GamePort().AxisDurationNs(emu::Stick::A, 0), c.x);
    EXPECT_EQ(machine.GamePort().AxisDurationNs(emu::Stick::A, 1), At50Percent);
    EXPECT_EQ(machine.GamePort().ButtonDown(emu::Stick::A, 0), c.button1);
  }
}

// A press by Ctrl+] 1 stays down until the program has read the port with
// it down, and goes up at the first look 50 virtual ms after the look that
// found it read (a program may read the axes before it tests the buttons);
// it leaves joystick A where Ctrl+] Left put it.
TEST(FrontEndCore, AHostKeysPressGoesUpOnceTheProgramHasReadIt) {
  struct Case {
    const char* name;
    int readAtMs;  // -1: never
    std::vector<int> looksAtMs;
    std::vector<bool> downAtLooks;
  };
  const Case cases[] = {
      {"never read", -1, {20, 1000, 5000}, {true, true, true}},
      {"read at once", 0, {20, 60, 69, 72}, {true, true, true, false}},
      {"read later", 80, {20, 79, 81, 130, 132}, {true, true, true, true, false}},
  };
  const Input nothing = [](HostInput&) {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emu::Machine machine(*emu::FindMachineModel("vga"));
    std::vector<Input> inputs = {[](HostInput& input) {
      HostKey("left")(input);
      KeyDownUp("1")(input);
    }};
    inputs.resize(c.looksAtMs.size() + 1, nothing);
    Core core = MakeMouseCore(inputs);
    core.frontEnd->Sync(machine);
    ASSERT_TRUE(machine.GamePort().ButtonDown(emu::Stick::A, 0));
    const emu::TimeNs startNs = machine.NowNs();
    bool read = false;
    auto spendTo = [&](int ms) { machine.Spend(startNs + ms * emu::NsPerMs - machine.NowNs()); };
    for (size_t look = 0; look < c.looksAtMs.size(); ++look) {
      SCOPED_TRACE(c.looksAtMs[look]);
      if (!read && c.readAtMs >= 0 && c.readAtMs <= c.looksAtMs[look]) {
        spendTo(c.readAtMs);
        machine.PortIn(emu::GamePortAddress);
        read = true;
      }
      spendTo(c.looksAtMs[look]);
      core.frontEnd->Sync(machine);
      EXPECT_EQ(machine.GamePort().ButtonDown(emu::Stick::A, 0), c.downAtLooks[look]);
      EXPECT_EQ(machine.GamePort().AxisDurationNs(emu::Stick::A, 0), At45Percent);
    }
  }
}

}  // namespace
}  // namespace host
