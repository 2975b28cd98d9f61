// SPDX-License-Identifier: GPL-2.0-or-later
// The web page as a front end on the core: the canvas as a pixel screen
// with the keys and the pointer that the page passes in, the Gamepad API's
// pads as the host's sticks, the speaker through Web Audio.  The run is
// written down as it goes, for the page's record button.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "host/frontend/core.h"
#include "host/frontend/frontend.h"
#include "host/frontend/pixel_screen.h"
#include "host/frontend/run_recorder.h"
#include "host/frontend/sound.h"
#include "host/frontend/sticks.h"
#include "host/keyboard/pc_keys.h"
#include "host/outputs/dump.h"
#include "host/outputs/screenshot.h"
#include "host/sdl/sdl_loader.h"
#include "host/web/browser.h"
#include "host/web/page_state.h"

namespace host {

namespace {

// A 60 Hz monitor: the canvas shows at most this often.
constexpr auto FrameInterval = std::chrono::microseconds(16667);
constexpr int PadAxes = 4;
constexpr int PadButtons = 4;

RunRecorder* recorder = nullptr;

class PageScreen final : public PixelScreen {
 public:
  std::chrono::nanoseconds FrameInterval() const override { return host::FrameInterval; }

  void TakeInput(HostInput& input) override {
    PageState& page = ThePage();
    while (!page.keys.empty()) {
      const PageState::Key key = page.keys.front();
      page.keys.pop_front();
      const std::optional<uint8_t> code = ScanCodeOf(key.name);
      if (!code) continue;
      if (key.down) {
        input.KeyDown(*code);
      } else {
        input.KeyUp(*code);
      }
      if (recorder != nullptr) recorder->Key(key.name, key.down);
    }
    if (page.pointerMoved) {
      page.pointerMoved = false;
      input.Pointer(page.pointerX, page.pointerY, page.pointerLeft, page.pointerRight);
    }
    if (page.quit) input.Quit();
  }

  bool TakeRedrawRequest() override { return false; }

  void ShowHostLine(const std::string& line) override { page_host_line(line.c_str()); }

  // Input arrives only while the page has control: the wait lasts until the
  // first animation frame after timeout, and what the person did meanwhile
  // is taken at the next step.
  bool WaitForInput(std::chrono::nanoseconds timeout) override {
    page_wait(std::chrono::duration<double, std::milli>(timeout).count());
    return false;
  }

  void Show(const Frame& frame) override {
    rgba_.resize(frame.pixels.size() * 4);
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
      const uint32_t pixel = frame.pixels[i];
      rgba_[i * 4] = static_cast<uint8_t>(pixel >> 16);
      rgba_[i * 4 + 1] = static_cast<uint8_t>(pixel >> 8);
      rgba_[i * 4 + 2] = static_cast<uint8_t>(pixel);
      rgba_[i * 4 + 3] = 0xFF;
    }
    page_present(rgba_.data(), frame.width, frame.height);
  }

 private:
  std::vector<uint8_t> rgba_;
};

// The pads as the window maps a host joystick: axes 0 and 1 over their
// whole travel, buttons 0 and 1.
class PageSticks final : public HostSticks {
 public:
  explicit PageSticks(const JoystickChoice& choice) : choice_(choice) {}

  void Read(HostStickReadings& sticks) override {
    sticks = {};
    if (choice_.kind == JoystickChoice::Mouse) return;
    double axes[HostStickSlots * PadAxes];
    int buttons[HostStickSlots * PadButtons];
    const bool indices = choice_.kind == JoystickChoice::Indices;
    const int connected =
        page_gamepads(indices ? choice_.first : -1, indices ? choice_.second : -1, axes, buttons);
    padForA_ = (connected & 1) != 0;
    for (int slot = 0; slot < HostStickSlots; ++slot) {
      if ((connected & (1 << slot)) == 0) continue;
      HostStick& stick = sticks[slot];
      stick.present = true;
      for (int axis = 0; axis < HostStickAxes; ++axis) {
        stick.axes[axis] = std::clamp((axes[slot * PadAxes + axis] + 1.0) / 2.0, 0.0, 1.0);
      }
      for (int button = 0; button < HostStickButtons; ++button) {
        stick.buttons[button] = buttons[slot * PadButtons + button] != 0;
      }
    }
  }

  bool MouseDrivesA() const override {
    return choice_.kind == JoystickChoice::Mouse ||
           (choice_.kind == JoystickChoice::Auto && !padForA_);
  }

 private:
  JoystickChoice choice_;
  bool padForA_ = false;
};

class PageSound final : public Sound {
 public:
  void Set(bool on, uint32_t hz) override {
    if (on == on_ && hz == hz_) return;
    on_ = on;
    hz_ = hz;
    page_speaker(on ? 1 : 0, on ? hz : 0);
  }

 private:
  bool on_ = false;
  uint32_t hz_ = 0;
};

// Keeps the last screen for the page when the run ends.
class PageFrontEnd final : public FrontEnd {
 public:
  PageFrontEnd(std::unique_ptr<FrontEnd> frontEnd, std::unique_ptr<RunRecorder> recording)
      : recording_(std::move(recording)),
        frontEnd_(MakeRecordingFrontEnd(std::move(frontEnd), *recording_)) {
    recorder = recording_.get();
  }
  ~PageFrontEnd() override { recorder = nullptr; }

  void Sync(emu::Machine& machine) override {
    ThePage().machine = &machine;
    frontEnd_->Sync(machine);
    ThePage().record = recording_->Script();
  }
  void Show(const emu::Machine& machine) override { frontEnd_->Show(machine); }
  bool WaitForInput(std::chrono::steady_clock::time_point until) override {
    return frontEnd_->WaitForInput(until);
  }
  bool QuitRequested() const override { return frontEnd_->QuitRequested(); }
  void KeepLastScreen(emu::Machine& machine, int exitStatus) override {
    // What the person does to leave the last screen is not part of the run.
    recorder = nullptr;
    ThePage().record = recording_->Script();
    frontEnd_->KeepLastScreen(machine, exitStatus);
  }
  void Finish(emu::Machine& machine) override {
    recorder = nullptr;
    frontEnd_->Finish(machine);
    PageState& page = ThePage();
    page.record = recording_->Script();
    page.lastDump = ScreenDump(machine, page.programName);
    std::string error;
    EncodePng(RenderScreen(machine.Video()), page.lastScreenshot, error);
    // The machine goes with the run.
    page.machine = nullptr;
  }

 private:
  std::unique_ptr<RunRecorder> recording_;
  std::unique_ptr<FrontEnd> frontEnd_;
};

int ConnectedPads() {
  int devices = 0;
  for (int index = 0; index < page_gamepad_count(); ++index) {
    char name[8];
    int axes = 0;
    int buttons = 0;
    if (page_gamepad_info(index, name, sizeof name, &axes, &buttons) != 0) devices = index + 1;
  }
  return devices;
}

int ListPadsAsJoysticks() {
  int found = 0;
  for (int index = 0; index < page_gamepad_count(); ++index) {
    char name[256];
    int axes = 0;
    int buttons = 0;
    if (page_gamepad_info(index, name, sizeof name, &axes, &buttons) == 0) continue;
    std::printf("%d: %s (%d axes, %d buttons)\n", index, name, axes, buttons);
    ++found;
  }
  if (found == 0) std::printf("no host joysticks found\n");
  return 0;
}

// The page follows pads as they come: one shows up only after its first
// button press, so an index is waited for rather than refused.  A run of
// pcHost.run, which no one plays, has the pads that the browser shows now.
bool PadsHaveJoysticks(const JoystickChoice& choice, std::string& error) {
  if (choice.kind != JoystickChoice::Indices || page_has_canvas() != 0) return true;
  const int devices = ConnectedPads();
  for (const int wanted : {choice.first, choice.second}) {
    if (wanted >= devices) {
      error = "--joystick: no host joystick " + std::to_string(wanted) + " (" +
              std::to_string(devices) + " found; --list-joysticks names them)";
      return false;
    }
  }
  return true;
}

}  // namespace

PageState& ThePage() {
  static PageState page;
  return page;
}

std::unique_ptr<FrontEnd> OpenFrontEnd(const FrontEndRequest& request, std::string& error,
                                       std::string& warning) {
  switch (request.display) {
    case DisplayKind::None:
      return nullptr;
    case DisplayKind::Terminal:
      error = "--display: a web page has no terminal";
      return nullptr;
    case DisplayKind::Auto:
    case DisplayKind::Window:
      break;
  }
  if (page_has_canvas() == 0) {
    // A run of pcHost.run: as the executables without a display.
    if (request.display == DisplayKind::Window) {
      error = "--display: no display for a window (DISPLAY and WAYLAND_DISPLAY are not set)";
    } else {
      warning =
          "no display for a window and standard output is not a terminal; running without one";
    }
    return nullptr;
  }
  ThePage().programName = request.programName;
  std::unique_ptr<HostSticks> pads;
  if (request.joystick.kind == JoystickChoice::None) {
    pads = std::make_unique<NoHostSticks>();
  } else {
    pads = std::make_unique<PageSticks>(request.joystick);
  }
  auto sticks = std::make_unique<StickDriver>(std::move(pads), request.joystick.centredB);
  std::unique_ptr<FrontEnd> core =
      MakeFrontEnd(MakePixelPlatform(std::make_unique<PageScreen>()), std::move(sticks),
                   std::make_unique<PageSound>(),
                   CoreSettings{request.programName, request.joystick.kind != JoystickChoice::None,
                                request.mute});
  return std::make_unique<PageFrontEnd>(std::move(core), std::make_unique<RunRecorder>());
}

// The host loads SDL for the host's joysticks; in the page the Gamepad API
// stands in for it, and the page's front end for its window and sound.
const SdlLibrary* LoadSdl(std::string&) {
  static const SdlLibrary page{nullptr, nullptr, &PadsHaveJoysticks, nullptr, &ListPadsAsJoysticks,
                               nullptr};
  return &page;
}

}  // namespace host
