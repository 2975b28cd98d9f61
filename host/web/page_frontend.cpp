// SPDX-License-Identifier: GPL-2.0-or-later
// The web page as a front end on the core: the canvas as a pixel screen
// with the keys and the pointer that the page passes in, the Gamepad API's
// pads as the host's sticks, the speaker through Web Audio.  The run is
// written down as it goes, for the page's record button.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "host/frontend/core.h"
#include "host/frontend/frontend.h"
#include "host/frontend/host_keys.h"
#include "host/frontend/pixel_screen.h"
#include "host/frontend/run_recorder.h"
#include "host/frontend/sticks.h"
#include "host/keyboard/pc_keys.h"
#include "host/outputs/dump.h"
#include "host/outputs/screenshot.h"
#include "host/script/script.h"
#include "host/sdl/sdl_loader.h"
#include "host/web/browser.h"
#include "host/web/page_state.h"

namespace host {

namespace {

// A 60 Hz monitor: the canvas shows at most this often.
constexpr auto FrameInterval = std::chrono::microseconds(16667);
// While the page is quiet (nothing new shown for a while, the speaker
// silent) a wait lasts at least QuietWait: the PC then runs in steps of that
// instead of the display's frames, and the person's input (a pad's move too:
// the page watches the pads) still ends a wait at once.  Once the program
// has ended only input matters.
constexpr auto QuietAfter = std::chrono::milliseconds(250);
constexpr auto QuietWait = std::chrono::milliseconds(50);
constexpr auto EndedWait = std::chrono::seconds(1);
constexpr int PadAxes = 4;
constexpr int PadButtons = 4;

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
      // The core writes down the keys that reach the PC (not the host's).
      if (key.down) {
        input.KeyDown(*code);
      } else {
        input.KeyUp(*code);
      }
    }
    if (page.pointerMoved) {
      page.pointerMoved = false;
      input.Pointer(page.pointerX, page.pointerY, page.pointerLeft, page.pointerRight);
    }
    if (page.quit) input.Quit();
  }

  bool TakeRedrawRequest() override { return false; }

  void ShowHostLine(const std::string& line) override {
    page_host_line(line.c_str());
    // The host keys' line says whether the tone is muted; other lines (the
    // program's end) leave the page's box as it is.
    for (const bool active : {false, true}) {
      if (line == HostKeysLine(active, true)) page_muted(1);
      if (line == HostKeysLine(active, false)) page_muted(0);
    }
  }

  // Input arrives only while the page has control: the wait hands it
  // back until timeout, or until the person does something.
  bool WaitForInput(std::chrono::nanoseconds timeout) override {
    const PageState& page = ThePage();
    const auto now = std::chrono::steady_clock::now();
    if (page.ended) {
      timeout = std::max<std::chrono::nanoseconds>(timeout, EndedWait);
    } else if (!page.speakerOn && now - shownAt_ >= QuietAfter) {
      timeout = std::max<std::chrono::nanoseconds>(timeout, QuietWait);
    }
    return page_wait(std::chrono::duration<double, std::milli>(timeout).count()) != 0;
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
    shownAt_ = std::chrono::steady_clock::now();
  }

 private:
  std::vector<uint8_t> rgba_;
  std::chrono::steady_clock::time_point shownAt_{};
};

// The pads as the window maps a host joystick (StickSlots): axes 0 and 1
// and buttons 0 and 1 for the pad's joystick, axes 2 and 3 and buttons 2
// and 3 (a standard pad's right thumb stick) for joystick B while no pad is
// meant for it.  The browser is asked for the pads only while one is
// connected, and for the list of them only when one came or went.
class PageSticks final : public HostSticks {
 public:
  explicit PageSticks(const JoystickChoice& choice)
      : slots_(choice.kind == JoystickChoice::Auto, choice.kind != JoystickChoice::Indices) {
    if (choice.kind == JoystickChoice::Indices) {
      slots_.Want(0, choice.first);
      if (choice.second >= 0) slots_.Want(1, choice.second);
    }
    mouseOnly_ = choice.kind == JoystickChoice::Mouse;
  }

  void Read(HostStickReadings& sticks) override {
    sticks = {};
    if (mouseOnly_) return;
    const int generation = page_pad_generation();
    if (generation != generation_) {
      generation_ = generation;
      FollowPads();
    }
    bool lost = false;
    if (page_pads_poll() != 0) {
      for (int slot = 0; slot < HostStickSlots; ++slot) {
        const int instance = slots_.Instance(slot);
        if (instance >= 0 && !ReadPad(instance, sticks[slot])) lost = true;
      }
    }
    if (lost) FollowPads();
    for (int slot = 0; slot < HostStickSlots; ++slot) {
      sticks[slot].claimed = slots_.Claimed(slot);
      if (slots_.Instance(slot) < 0) sticks[slot].present = false;
    }
    // What reaches the port, for the page's list of pads.
    const bool bFromA =
        !sticks[1].present && !sticks[1].claimed && sticks[0].present && sticks[0].hasSecondPair;
    const int roles[3] = {slots_.Instance(0), slots_.Instance(1), bFromA ? 1 : 0};
    if (roles[0] != roles_[0] || roles[1] != roles_[1] || roles[2] != roles_[2]) {
      std::copy(std::begin(roles), std::end(roles), roles_);
      page_pad_roles(roles[0], roles[1], roles[2]);
    }
  }

  bool MouseDrivesA() const override { return mouseOnly_ || slots_.MouseDrivesA(); }

 private:
  void FollowPads() {
    char list[4096];
    page_pad_list(list, sizeof list);
    std::vector<HostDevice> present;
    // One pad a line: its index, a tab, its id.
    for (const char* line = list; *line != 0;) {
      const char* end = std::strchr(line, '\n');
      if (end == nullptr) end = line + std::strlen(line);
      const char* tab = std::find(line, end, '\t');
      if (tab != end) present.push_back({std::atoi(line), std::string(tab + 1, end)});
      line = *end != 0 ? end + 1 : end;
    }
    slots_.Follow(present);
  }

  // False when the pad is not there any more.
  static bool ReadPad(int instance, HostStick& stick) {
    double axes[PadAxes];
    int buttons[PadButtons];
    int axisCount = 0;
    int buttonCount = 0;
    if (page_pad_read(instance, axes, PadAxes, buttons, PadButtons, &axisCount, &buttonCount) == 0)
      return false;
    auto fraction = [&](int axis) {
      return axis < axisCount ? std::clamp((axes[axis] + 1.0) / 2.0, 0.0, 1.0) : CentreFraction;
    };
    stick.present = true;
    for (int number = 0; number < HostStickAxes; ++number) {
      stick.axes[number] = fraction(number);
      stick.secondAxes[number] = fraction(HostStickAxes + number);
    }
    for (int number = 0; number < HostStickButtons; ++number) {
      stick.buttons[number] = number < buttonCount && buttons[number] != 0;
      const int second = HostStickButtons + number;
      stick.secondButtons[number] = second < buttonCount && buttons[second] != 0;
    }
    stick.hasSecondPair = axisCount > HostStickAxes || buttonCount > HostStickButtons;
    return true;
  }

  StickSlots slots_;
  bool mouseOnly_ = false;
  int generation_ = -1;
  int roles_[3] = {-2, -2, -2};
};

// Keeps the last screen for the page when the run ends, and the record of
// the run (which the core writes) for the page's buttons.
class PageFrontEnd final : public FrontEnd {
 public:
  PageFrontEnd(std::unique_ptr<FrontEnd> frontEnd, std::unique_ptr<RunRecorder> recording)
      : recording_(std::move(recording)), frontEnd_(std::move(frontEnd)) {}

  void Sync(emu::Machine& machine) override {
    if (ThePage().machine == nullptr) {
      ThePage().startNs = machine.NowNs();
      HearSpeaker(machine.Timer());
    }
    ThePage().machine = &machine;
    frontEnd_->Sync(machine);
    ThePage().record = recording_->Script();
  }
  void Show(const emu::Machine& machine) override { frontEnd_->Show(machine); }
  // A step waits until the wall time that the pacer gives its virtual
  // time: the page's tones are anchored to that.
  bool WaitForInput(std::chrono::steady_clock::time_point until) override {
    if (const emu::Machine* machine = ThePage().machine) {
      const std::chrono::duration<double, std::milli> dueIn =
          until - std::chrono::steady_clock::now();
      page_look(VirtualMs(machine->NowNs()), dueIn.count());
    }
    return frontEnd_->WaitForInput(until);
  }
  bool QuitRequested() const override { return frontEnd_->QuitRequested(); }
  void KeepLastScreen(emu::Machine& machine, int exitStatus) override {
    // What the person does to leave the last screen is not part of the run.
    ThePage().record = recording_->Script();
    ThePage().ended = true;
    Silence(machine);
    frontEnd_->KeepLastScreen(machine, exitStatus);
  }
  void Finish(emu::Machine& machine) override {
    Silence(machine);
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
  static double VirtualMs(emu::TimeNs atNs) { return static_cast<double>(atNs) / emu::NsPerMs; }

  // The speaker goes quiet with the program, as a window's does.
  static void Silence(const emu::Machine& machine) {
    if (!ThePage().speakerOn) return;
    ThePage().speakerOn = false;
    page_speaker(VirtualMs(machine.NowNs()), 0, 0);
  }

  // The page plays every change of the speaker at its own virtual time, as
  // the tone log has them, rather than the speaker as each step finds it.
  static void HearSpeaker(emu::Timer& timer) {
    timer.onSpeakerChange = [logged = std::move(timer.onSpeakerChange)](emu::TimeNs atNs, bool on,
                                                                        uint32_t hz) {
      if (logged) logged(atNs, on, hz);
      ThePage().speakerOn = on;
      page_speaker(VirtualMs(atNs), on ? 1 : 0, on ? hz : 0);
    };
  }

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

bool ListPadsAsJoysticks(std::string&) {
  int found = 0;
  for (int index = 0; index < page_gamepad_count(); ++index) {
    char name[256];
    int axes = 0;
    int buttons = 0;
    if (page_gamepad_info(index, name, sizeof name, &axes, &buttons) == 0) continue;
    std::printf("%d: %s (%d axes, %d buttons)\n", index, name, axes, buttons);
    ++found;
  }
  if (found == 0) {
    std::printf(
        "no host joysticks found\n"
        "  Connect a pad and press one of its buttons: a browser shows a pad only after\n"
        "  that.  Meanwhile the mouse stands in for A.\n");
  }
  return true;
}

// The page follows pads as they come: one shows up only after its first
// button press, so an index is waited for rather than refused.  A run of
// pcHost.run, which no one plays, has the pads that the browser shows now.
bool PadsHaveJoysticks(const JoystickChoice& choice, std::string& error) {
  if (choice.kind != JoystickChoice::Indices || page_has_canvas() != 0) return true;
  return JoystickIndicesFound(choice, ConnectedPads(), error);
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
    } else if (request.scripted) {
      warning =
          "no display for a window and standard output is not a terminal; running without one";
    } else {
      error =
          "no display for a window (DISPLAY and WAYLAND_DISPLAY are not set) and no terminal for "
          "the terminal front end (standard output is not one); --display none or --script runs "
          "without a front end";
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
  // What the page writes down replays as a script: it stops where a longer
  // record would be more than a script may hold.
  auto recording = std::make_unique<RunRecorder>(MaximumScriptBytes);
  std::unique_ptr<FrontEnd> core =
      MakeFrontEnd(MakePixelPlatform(std::make_unique<PageScreen>()), std::move(sticks),
                   // The speaker is heard through the timer's changes (PageFrontEnd).
                   nullptr,
                   CoreSettings{request.programName, request.joystick.kind != JoystickChoice::None,
                                request.mute, recording.get()});
  return std::make_unique<PageFrontEnd>(std::move(core), std::move(recording));
}

// The host loads SDL for the host's joysticks; in the page the Gamepad API
// stands in for it, and the page's front end for its window and sound.
const SdlLibrary* LoadSdl(std::string&) {
  static const SdlLibrary page{nullptr, nullptr, &PadsHaveJoysticks, nullptr, &ListPadsAsJoysticks,
                               nullptr};
  return &page;
}

}  // namespace host
