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

TEST(FrontEndCore, AWaitShowsAFrameHeldBackAndEndsWhenAHostKeysButtonGoesUp) {
  using Clock = std::chrono::steady_clock;
  constexpr auto Frame = std::chrono::milliseconds(50);
  emu::Machine machine(*emu::FindMachineModel("vga"));
  const Input nothing = [](HostInput&) {};
  Core core = MakeCore({nothing, HostKey("1")}, false, Frame);
  core.frontEnd->Sync(machine);
  ASSERT_EQ(core.platform->draws, 1);

  // A change within a frame of the last picture is not drawn yet...
  machine.WriteByte(0xB800, 0, 'X');
  core.frontEnd->Show(machine);
  EXPECT_EQ(core.platform->draws, 1);
  // ...but by a wait that runs past the frame's end, with no input.
  EXPECT_FALSE(core.frontEnd->WaitForInput(Clock::now() + 2 * Frame));
  EXPECT_EQ(core.platform->draws, 2);

  // Ctrl+] 1 holds joystick A's button for a moment: its release is input
  // that falls due by itself, long before the wait's end.
  core.frontEnd->Sync(machine);
  ASSERT_TRUE(machine.GamePort().ButtonDown(emu::Stick::A, 0));
  const Clock::time_point until = Clock::now() + std::chrono::seconds(5);
  EXPECT_TRUE(core.frontEnd->WaitForInput(until));
  EXPECT_LT(Clock::now(), until);
}

}  // namespace
}  // namespace host
