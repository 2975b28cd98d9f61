// The web page as a front end: the screen on the page's canvas, the keys and
// the mouse that the page passes in, the Gamepad API's pads as the sticks,
// the speaker through Web Audio; and the run's input written down as a
// script that --script replays.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>

#include "emu/costs.h"
#include "emu/machine_models.h"
#include "host/dump.h"
#include "host/frontend.h"
#include "host/frontend_picture.h"
#include "host/keys.h"
#include "host/pacing.h"
#include "host/screenshot.h"
#include "host/web/browser.h"
#include "host/window/frame.h"
#include "host/window/joysticks.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;
// A 60 Hz monitor: the canvas shows at most this often.
constexpr auto FrameInterval = std::chrono::microseconds(16667);
constexpr int AxesPerStick = 4;
constexpr int ButtonsPerStick = 2;
constexpr int PadSlots = 2;
constexpr std::array<emu::Stick, PadSlots> Sticks = {emu::Stick::A, emu::Stick::B};
constexpr std::array<char, PadSlots> StickLetters = {'a', 'b'};

// What the page has passed in since the last look: keys in order, the
// mouse's latest state, a request to leave.
struct PageInput {
  struct Key {
    std::string name;
    bool down;
  };
  std::deque<Key> keys;
  double mouseX = 0.5;
  double mouseY = 0.5;
  bool mouseLeft = false;
  bool mouseRight = false;
  bool mouseMoved = false;
  bool quit = false;
};

PageInput input;
emu::Machine* shownMachine = nullptr;
std::string programName;
// What the user did, as a script; the last screen of a run that has ended.
std::string record;
std::string lastDump;
std::string lastScreenshot;

// One stick as the PC's port sees it: positions in whole port reads, so
// that a recorded position replays to the same one-shot lengths.
struct StickState {
  bool plugged = true;
  std::array<uint32_t, 2> polls{};
  std::array<bool, ButtonsPerStick> buttons{};
  bool operator==(const StickState&) const = default;
};

// A fraction of a real stick's travel as the nearest position in port
// reads: the one-shot runs for X - 1/2 reads.
uint32_t PollsAt(double fraction) {
  const double ns = static_cast<double>(emu::StickMinimumNs) +
                    std::clamp(fraction, 0.0, 1.0) * static_cast<double>(emu::StickTravelNs);
  return static_cast<uint32_t>(std::lround(ns / static_cast<double>(emu::PortReadCostNs) + 0.5));
}

StickState CentredStick() {
  StickState state;
  state.polls = {PollsAt(0.5), PollsAt(0.5)};
  return state;
}

class PageFrontEnd final : public FrontEnd {
 public:
  explicit PageFrontEnd(const FrontEndRequest& request) : choice_(request.joystick) {
    input = PageInput{};
    record.clear();
  }

  void Sync(emu::Machine& machine) override {
    shownMachine = &machine;
    if (!started_) {
      started_ = true;
      startNs_ = machine.NowNs();
    }
    // Input enters on the pacing grid, so that a replay applies it at the
    // same virtual time.
    const emu::TimeNs steps = (machine.NowNs() - startNs_) / PaceIntervalNs;
    atMs_ = static_cast<uint64_t>(steps * PaceIntervalNs / emu::NsPerMs);
    TakeKeys(machine);
    TakeSticks(machine.Port());
    const bool on = machine.Clock().SpeakerOn();
    const uint32_t hz = on ? machine.Clock().SpeakerHz() : 0;
    if (on != speakerOn_ || hz != speakerHz_) {
      speakerOn_ = on;
      speakerHz_ = hz;
      page_speaker(on ? 1 : 0, hz);
    }
    const Clock::time_point now = Clock::now();
    if (now - lastLookAt_ >= FrameInterval) {
      lastLookAt_ = now;
      Present(machine);
    }
  }

  bool QuitRequested() const override { return input.quit; }

  void Finish(emu::Machine& machine) override {
    page_speaker(0, 0);
    forceDraw_ = true;
    Present(machine);
    // The machine goes with the run; the page keeps its last screen.
    lastDump = ScreenDump(machine, programName);
    std::string error;
    EncodePng(RenderScreen(machine.Display()), lastScreenshot, error);
    shownMachine = nullptr;
  }

 private:
  void Note(const std::string& action) {
    record += "at " + std::to_string(atMs_) + " " + action + "\n";
  }

  void TakeKeys(emu::Machine& machine) {
    while (!input.keys.empty()) {
      const PageInput::Key key = input.keys.front();
      input.keys.pop_front();
      const std::optional<uint8_t> code = ScanCodeOf(key.name);
      if (!code) continue;
      if (key.down) {
        machine.Keys().KeyDown(*code);
      } else {
        machine.Keys().KeyUp(*code);
      }
      Note(std::string(key.down ? "down " : "up ") + key.name);
    }
  }

  void TakeSticks(emu::GamePort& port) {
    std::array<StickState, PadSlots> wanted = sticks_;
    if (choice_.kind == JoystickChoice::None) {
      for (StickState& stick : wanted) stick.plugged = false;
    } else {
      std::array<double, PadSlots * AxesPerStick> axes{};
      std::array<int, PadSlots * AxesPerStick> buttons{};
      const bool padsDrive = choice_.kind != JoystickChoice::Mouse;
      const int first = choice_.kind == JoystickChoice::Indices ? choice_.first : -1;
      const int second = choice_.kind == JoystickChoice::Indices ? choice_.second : -1;
      const int connected =
          padsDrive ? page_gamepads(first, second, axes.data(), buttons.data()) : 0;
      for (int slot = 0; slot < PadSlots; ++slot) {
        StickState& stick = wanted[slot];
        if ((connected & (1 << slot)) != 0) {
          stick.plugged = true;
          for (int axis = 0; axis < 2; ++axis) {
            stick.polls[axis] = PollsAt((axes[slot * AxesPerStick + axis] + 1.0) / 2.0);
          }
          for (int button = 0; button < ButtonsPerStick; ++button) {
            stick.buttons[button] = buttons[slot * AxesPerStick + button] != 0;
          }
        } else if (slot == 0 && choice_.kind != JoystickChoice::Indices) {
          // The mouse stands in for joystick A while no pad drives it.
          stick.plugged = true;
          if (input.mouseMoved) {
            stick.polls = {PollsAt(input.mouseX), PollsAt(input.mouseY)};
            stick.buttons = {input.mouseLeft, input.mouseRight};
          }
        } else if (slot == 1 && choice_.centredB) {
          stick = CentredStick();
        } else {
          stick.plugged = false;
          stick.buttons = {};
        }
      }
    }
    for (int slot = 0; slot < PadSlots; ++slot) {
      if (!firstLook_ && wanted[slot] == sticks_[slot]) continue;
      Apply(port, slot, wanted[slot]);
    }
    firstLook_ = false;
  }

  void Apply(emu::GamePort& port, int slot, const StickState& stick) {
    const emu::Stick which = Sticks[slot];
    const char letter = StickLetters[slot];
    StickState& shown = sticks_[slot];
    if (!stick.plugged) {
      if (firstLook_ || shown.plugged) {
        port.SetPlugged(which, false);
        Note(std::string("stick ") + letter + " none");
      }
    } else {
      if (firstLook_ || !shown.plugged || stick.polls != shown.polls) {
        for (int axis = 0; axis < 2; ++axis) {
          port.SetAxisPolls(which, axis, stick.polls[axis], emu::PortReadCostNs);
        }
        port.SetPlugged(which, true);
        Note(std::string("stick ") + letter + " " + std::to_string(stick.polls[0]) + " " +
             std::to_string(stick.polls[1]));
      }
      for (int button = 0; button < ButtonsPerStick; ++button) {
        if (!firstLook_ && stick.buttons[button] == shown.buttons[button]) continue;
        if (firstLook_ && !stick.buttons[button]) continue;
        port.SetButton(which, button, stick.buttons[button]);
        Note(std::string("button ") + letter + std::to_string(button + 1) +
             (stick.buttons[button] ? " down" : " up"));
      }
    }
    shown = stick;
  }

  void Present(emu::Machine& machine) {
    const ScreenState state = StateOf(machine);
    if (state == lastState_ && !forceDraw_) return;
    const emu::Video& video = machine.Display();
    const bool sameGraphics = state.mode == lastState_.mode && lastPicture_.SameAs(video);
    lastState_ = state;
    if (sameGraphics && !forceDraw_) return;
    forceDraw_ = false;
    lastPicture_.Take(video);
    DrawFrame(video, state.phase, frame_);
    rgba_.resize(frame_.pixels.size() * 4);
    for (size_t i = 0; i < frame_.pixels.size(); ++i) {
      const uint32_t pixel = frame_.pixels[i];
      rgba_[i * 4] = static_cast<uint8_t>(pixel >> 16);
      rgba_[i * 4 + 1] = static_cast<uint8_t>(pixel >> 8);
      rgba_[i * 4 + 2] = static_cast<uint8_t>(pixel);
      rgba_[i * 4 + 3] = 0xFF;
    }
    page_present(rgba_.data(), frame_.width, frame_.height);
  }

  JoystickChoice choice_;
  bool started_ = false;
  bool firstLook_ = true;
  emu::TimeNs startNs_ = 0;
  uint64_t atMs_ = 0;
  std::array<StickState, PadSlots> sticks_ = {CentredStick(), CentredStick()};
  bool speakerOn_ = false;
  uint32_t speakerHz_ = 0;
  Clock::time_point lastLookAt_{};
  ScreenState lastState_;
  GraphicsPicture lastPicture_;
  bool forceDraw_ = true;
  Frame frame_;
  std::vector<uint8_t> rgba_;
};

std::string exported;

}  // namespace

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
    if (request.display == DisplayKind::Window) {
      error = "--display: no display for a window (DISPLAY and WAYLAND_DISPLAY are not set)";
    } else {
      warning =
          "no display for a window and standard output is not a terminal; running without one";
    }
    return nullptr;
  }
  programName = request.programName;
  return std::make_unique<PageFrontEnd>(request);
}

int ListJoysticks() {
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
bool HostHasJoysticks(const JoystickChoice& choice, std::string& error) {
  if (choice.kind != JoystickChoice::Indices || page_has_canvas() != 0) return true;
  int devices = 0;
  for (int index = 0; index < page_gamepad_count(); ++index) {
    int axes = 0;
    int buttons = 0;
    char name[8];
    if (page_gamepad_info(index, name, sizeof name, &axes, &buttons) != 0) devices = index + 1;
  }
  for (const int wanted : {choice.first, choice.second}) {
    if (wanted >= devices) {
      error = "--joystick: no host joystick " + std::to_string(wanted) + " (" +
              std::to_string(devices) + " found; --list-joysticks names them)";
      return false;
    }
  }
  return true;
}

}  // namespace host

// Called by the page's JavaScript between frames, while the run waits.
extern "C" {

EMSCRIPTEN_KEEPALIVE void PageKey(const char* name, int down) {
  host::input.keys.push_back({name, down != 0});
}

EMSCRIPTEN_KEEPALIVE void PageMouse(double x, double y, int left, int right) {
  host::input.mouseX = x;
  host::input.mouseY = y;
  host::input.mouseLeft = left != 0;
  host::input.mouseRight = right != 0;
  host::input.mouseMoved = true;
}

EMSCRIPTEN_KEEPALIVE void PageQuit() { host::input.quit = true; }

// The current screen as the contract's JSON text.
EMSCRIPTEN_KEEPALIVE const char* PageDump() {
  host::exported.clear();
  if (host::shownMachine != nullptr) {
    host::exported = host::ScreenDump(*host::shownMachine, host::programName);
  } else {
    host::exported = host::lastDump;
  }
  return host::exported.c_str();
}

// The current screen as PNG bytes; PageExportSize tells how many.
EMSCRIPTEN_KEEPALIVE const char* PageScreenshot() {
  host::exported.clear();
  if (host::shownMachine != nullptr) {
    std::string error;
    host::EncodePng(host::RenderScreen(host::shownMachine->Display()), host::exported, error);
  } else {
    host::exported = host::lastScreenshot;
  }
  return host::exported.data();
}

EMSCRIPTEN_KEEPALIVE int PageExportSize() { return static_cast<int>(host::exported.size()); }

// The machine models' names, one a line.
EMSCRIPTEN_KEEPALIVE const char* PageMachines() {
  host::exported.clear();
  for (const emu::MachineModel& model : emu::AllMachineModels()) {
    host::exported += std::string(model.name) + "\n";
  }
  return host::exported.c_str();
}

// What the user did so far, as a script.
EMSCRIPTEN_KEEPALIVE const char* PageRecord() { return host::record.c_str(); }
}
