// SPDX-License-Identifier: GPL-2.0-or-later
// The window front end in a private X server, run in-process so that the
// test can type into the window, move an SDL virtual joystick and read the
// window's pixels back at chosen moments of virtual time.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "emu/bios_data.h"
#include "emu/machine.h"
#include "host/frontend/frame.h"
#include "host/frontend/frontend.h"
#include "host/frontend/geometry.h"
#include "host/outputs/screenshot.h"
#include "host/pacing/paced_steps.h"
#include "host/pacing/pacer.h"
#include "host/running/program_run.h"
#include "pc/pc.h"
#include "stickmon/stickmon.h"
#include "tests/support/run_executable.h"
#include "tests/support/window_probe.h"
#include "trimscope/trimscope.h"
#include "xvfb.h"

// SDL and the X libraries keep allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdbus\nleak:libGLX\nleak:swrast_dri\n"
         "leak:libLLVM\nleak:libEGL\n";
}

namespace {

using harness::FreshFolder;
using harness::ReadWindowPixels;
using harness::RunExecutable;

// LeakSanitizer would report what SDL and the X libraries keep until the
// end in the executables this test starts.  The last setting of an option
// wins, so this also overrides a detect_leaks=1 given by the caller.
void ChildrenKeepTheirLeaks() {
  const char* options = std::getenv("ASAN_OPTIONS");
  std::string value = options != nullptr ? options : "";
  value += value.empty() ? "detect_leaks=0" : ":detect_leaks=0";
  ::setenv("ASAN_OPTIONS", value.c_str(), 1);
}

using Step = std::function<void(emu::Machine&, host::FrontEnd&)>;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    bool failed = false;
    if (harness::PrivateDisplay(why, failed).empty()) {
      if (failed) FAIL() << why;
      GTEST_SKIP() << why;
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Pixels read back the same from every renderer; the software one
    // needs no GL in the X server.
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    ChildrenKeepTheirLeaks();
  }

  // Runs a program in a window, paced, with steps at virtual milliseconds.
  // atEnd: what the test does once the program has ended, before the
  // window closes.
  emu::ProgramEnd RunInWindow(const char* programName, host::ProgramEntry entry,
                              std::vector<std::pair<int, Step>> steps, int limitMs = 10000,
                              bool mute = false, const Step& atEnd = {}) {
    emu::Machine machine(*emu::FindMachineModel("vga"));
    EXPECT_TRUE(host::PrepareStartScreen(machine, 3, 0x07, programName));
    std::string error;
    std::string warning;
    std::unique_ptr<host::FrontEnd> window = host::OpenFrontEnd(
        host::FrontEndRequest{host::DisplayKind::Window, {}, programName, mute}, error, warning);
    EXPECT_TRUE(window) << error;
    if (!window) return {};
    EXPECT_EQ(warning, "");
    host::Pacer pacer(machine.NowNs());
    host::SchedulePacing(machine, pacer, window.get());
    for (auto& [ms, step] : steps) {
      machine.ScheduleAt(ms * emu::NsPerMs,
                         [&machine, &window, step = std::move(step)] { step(machine, *window); });
    }
    const emu::ProgramEnd outcome = host::RunEntry(machine, entry, limitMs * emu::NsPerMs);
    if (atEnd) atEnd(machine, *window);
    window->Finish(machine);
    EXPECT_EQ(warning, "");
    return outcome;
  }
};

// A key event as SDL reports it; repeat: one of a held key's repeats.
void PushKeyEvent(SDL_Scancode key, bool down, bool repeat = false) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = key;
  event.key.keysym.sym = SDL_GetKeyFromScancode(key);
  SDL_PushEvent(&event);
}

void PushKey(SDL_Scancode key) {
  PushKeyEvent(key, true);
  PushKeyEvent(key, false);
}

// An RGB picture, 0xRRGGBB per pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture FromFrame(const host::Frame& frame) {
  Picture picture{frame.width, frame.height, frame.pixels};
  for (uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFF;
  return picture;
}

Picture FromImage(const host::IndexedImage& image) {
  Picture picture{image.width, image.height, {}};
  for (const uint8_t index : image.pixels) {
    const emu::Rgb c = image.palette[index];
    picture.pixels.push_back((static_cast<uint32_t>(c.r) << 16) | (c.g << 8) | c.b);
  }
  return picture;
}

// The window's pixels against the screen's native picture: every native
// pixel is looked at in the middle of the window pixels it covers.
struct Comparison {
  host::Rect picture;
  int mismatches = 0;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // native, of the mismatches
};

Comparison Compare(const Picture& window, const Picture& native) {
  Comparison result;
  if (window.pixels.empty() || native.pixels.empty()) {
    result.mismatches = -1;
    return result;
  }
  result.picture = host::LayoutWindow(native.width, native.height, window.width, window.height,
                                      host::HostLineHeight)
                       .picture;
  const host::Rect& p = result.picture;
  for (int y = 0; y < native.height; ++y) {
    const int wy = p.y + (2 * y + 1) * p.h / (2 * native.height);
    for (int x = 0; x < native.width; ++x) {
      const int wx = p.x + (2 * x + 1) * p.w / (2 * native.width);
      if (window.At(wx, wy) == native.At(x, y)) continue;
      ++result.mismatches;
      result.left = std::min(result.left, x);
      result.right = std::max(result.right, x);
      result.top = std::min(result.top, y);
      result.bottom = std::max(result.bottom, y);
    }
  }
  return result;
}

// A whole number of window pixels for each of the screen's across, and
// another down.
void ExpectWholeFactors(const host::Rect& picture, int nativeWidth, int nativeHeight) {
  EXPECT_GT(picture.w, 0);
  EXPECT_EQ(picture.w % nativeWidth, 0) << picture.w;
  EXPECT_EQ(picture.h % nativeHeight, 0) << picture.h;
}

// A text-mode program: a line, a key, another line, a key.
void Say(const char* text) {
  for (; *text != '\0'; ++text) {
    pc::Registers r{};
    r.ax = static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(*text));
    r.bx = 0x0007;
    pc::Interrupt(0x10, r);
  }
}

void WaitForKey() {
  pc::Registers r{};
  pc::Interrupt(0x16, r);
}

void TextProgramMain() {
  Say("Hit any key to begin.");
  WaitForKey();
  Say("\r\nThe buttons now: 1 2");
  WaitForKey();
}

// The moments of the run: the cursor blinks in 133 ms halves, so each is in
// the middle of a half (odd halves: cursor off).
constexpr int IntroCursorOffMs = 133 * 9 + 60;
constexpr int IntroCursorOnMs = 133 * 10 + 60;
constexpr int KeyMs = 1500;
constexpr int ButtonsCursorOffMs = 133 * 17 + 60;
constexpr int EscMs = 2500;

// What the window shows, against the screenshot's picture at the same moment.
struct Look {
  host::Frame window;
  host::IndexedImage screenshot;
};
Step LookInto(Look& into) {
  return [&into](emu::Machine& machine, host::FrontEnd&) {
    EXPECT_TRUE(ReadWindowPixels(into.window)) << SDL_GetError();
    into.screenshot = host::RenderScreen(machine.Video());
  };
}

TEST_F(WindowTest, ShowsTextScreensAsTheirScreenshotsWithTheCursorInItsPhase) {
  std::array<Look, 3> looks;
  const emu::ProgramEnd outcome =
      RunInWindow("typist", TextProgramMain,
                  {{IntroCursorOffMs, LookInto(looks[0])},
                   {IntroCursorOnMs, LookInto(looks[1])},
                   {KeyMs, [](emu::Machine&, host::FrontEnd&) { PushKey(SDL_SCANCODE_SPACE); }},
                   {ButtonsCursorOffMs, LookInto(looks[2])},
                   {EscMs, [](emu::Machine&, host::FrontEnd&) { PushKey(SDL_SCANCODE_ESCAPE); }}});
  ASSERT_EQ(outcome.exitCode, std::optional<uint8_t>(0));

  const Picture introShot = FromImage(looks[0].screenshot);
  ASSERT_GT(introShot.width, 0);
  std::array<Comparison, 3> comparisons;
  for (size_t i = 0; i < looks.size(); ++i) {
    comparisons[i] = Compare(FromFrame(looks[i].window), FromImage(looks[i].screenshot));
    ExpectWholeFactors(comparisons[i].picture, introShot.width, introShot.height);
  }
  const Comparison& intro = comparisons[0];
  const Comparison& cursorOn = comparisons[1];
  const Comparison& buttons = comparisons[2];
  EXPECT_EQ(intro.mismatches, 0);
  EXPECT_EQ(buttons.mismatches, 0);
  // The screenshot has no cursor: with the cursor on, only its cell differs,
  // the one after "Hit any key to begin.".
  const int cellWidth = introShot.width / 80;
  const int cellHeight = introShot.height / 25;
  EXPECT_GT(cursorOn.mismatches, 0);
  EXPECT_EQ(cursorOn.left / cellWidth, cursorOn.right / cellWidth);
  EXPECT_EQ(cursorOn.top / cellHeight, cursorOn.bottom / cellHeight);
}

// Ctrl+] as a window reports it.
void PushHostPrefix() {
  PushKeyEvent(SDL_SCANCODE_LCTRL, true);
  PushKey(SDL_SCANCODE_RIGHTBRACKET);
  PushKeyEvent(SDL_SCANCODE_LCTRL, false);
}

// The window's line strip: its pixels against the host's line drawn, where
// it is shown at one window pixel a font pixel.
struct LineLook {
  bool inked = false;   // the strip shows text
  int mismatches = -1;  // against the line drawn; -1: shown scaled down
  std::vector<uint32_t> strip;
};
LineLook LookAtLine(const Picture& window, const host::WindowLayout& layout,
                    const std::string& text) {
  LineLook look;
  host::Frame drawn;
  host::DrawHostLine(text, drawn);
  const host::Rect at = host::HostLineRect(layout, drawn.width, 1);
  for (int y = layout.line.y; y < layout.line.y + layout.line.h; ++y) {
    for (int x = 0; x < window.width; ++x) {
      look.strip.push_back(window.At(x, y));
      look.inked = look.inked || window.At(x, y) == (host::HostLineInk & 0xFFFFFF);
    }
  }
  if (at.w != drawn.width) return look;
  look.mismatches = 0;
  for (int y = 0; y < drawn.height; ++y) {
    for (int x = 0; x < drawn.width; ++x) {
      const uint32_t expected = drawn.pixels[static_cast<size_t>(y) * drawn.width + x] & 0xFFFFFF;
      if (window.At(at.x + x, at.y + y) != expected) ++look.mismatches;
    }
  }
  return look;
}

// The host's own line stands under the picture, never over it: the window
// is the picture's whole-factor size and the line's height.  While the
// program runs it names the host keys; on the last screen, the exit status
// and how to leave.
TEST_F(WindowTest, TheHostsLineStandsUnderThePictureAndTheLastScreenSaysHowToLeave) {
  std::array<Look, 3> looks;
  const emu::ProgramEnd outcome =
      RunInWindow("stickmon", stickmon::StickmonMain,
                  {{300, LookInto(looks[0])},
                   {350, [](emu::Machine&, host::FrontEnd&) { PushHostPrefix(); }},
                   {500, LookInto(looks[1])},
                   {550,
                    [](emu::Machine&, host::FrontEnd&) {
                      PushKey(SDL_SCANCODE_ESCAPE);
                      PushKey(SDL_SCANCODE_F10);
                    }}},
                  10000, false, [&looks](emu::Machine& machine, host::FrontEnd& window) {
                    // The last screen is a text mode of more pixels: the window grows
                    // to it and draws it anew before the key that leaves it.
                    std::thread key([] {
                      std::this_thread::sleep_for(std::chrono::milliseconds(700));
                      PushKey(SDL_SCANCODE_A);
                    });
                    window.KeepLastScreen(machine, 0);
                    key.join();
                    LookInto(looks[2])(machine, window);
                  });
  ASSERT_EQ(outcome.exitCode, std::optional<uint8_t>(0));
  const char* lines[] = {"Ctrl+]: arrows stick A, 1 2 buttons, m mute, q quit, F11 full screen",
                         "HOST KEYS: arrows stick A (Shift finer), c centre, 1 2 buttons, m "
                         "mute, q quit, F11 full screen",
                         "stickmon ended with exit status 0: press a key to leave"};
  std::vector<LineLook> lineLooks;
  for (size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const Picture window = FromFrame(looks[i].window);
    const Picture native = FromImage(looks[i].screenshot);
    ASSERT_GT(window.width, 0);
    const Comparison picture = Compare(window, native);
    // The screenshot has no cursor: the last screen's differs in its cell.
    if (picture.mismatches > 0) {
      EXPECT_EQ(i, 2u);
      EXPECT_EQ(picture.left / 9, picture.right / 9);
      EXPECT_EQ(picture.top / 16, picture.bottom / 16);
    }
    ExpectWholeFactors(picture.picture, native.width, native.height);
    EXPECT_EQ(window.height, picture.picture.h + host::HostLineHeight);
    const host::WindowLayout layout = host::LayoutWindow(native.width, native.height, window.width,
                                                         window.height, host::HostLineHeight);
    lineLooks.push_back(LookAtLine(window, layout, lines[i]));
    EXPECT_TRUE(lineLooks.back().inked);
    // The shorter lines fit the window at one pixel a font pixel.
    if (std::string(lines[i]).size() * 8 <= static_cast<size_t>(window.width)) {
      EXPECT_EQ(lineLooks.back().mismatches, 0);
    }
  }
  EXPECT_NE(lineLooks[0].strip, lineLooks[1].strip);
}

// Ctrl+] F11 fills the screen with the window, the picture at whole
// factors in it and the line under it, and Ctrl+] F11 again gives the
// window its size back.
TEST_F(WindowTest, CtrlBracketF11FillsTheScreenAndGivesTheWindowBack) {
  auto fullScreenKey = [](emu::Machine&, host::FrontEnd&) {
    PushHostPrefix();
    PushKey(SDL_SCANCODE_F11);
    PushKey(SDL_SCANCODE_ESCAPE);
  };
  host::Frame before, filled, after;
  host::IndexedImage image;
  SDL_DisplayMode display{};
  const emu::ProgramEnd outcome = RunInWindow(
      "stickmon", stickmon::StickmonMain,
      {{300, [&](emu::Machine&, host::FrontEnd&) { EXPECT_TRUE(ReadWindowPixels(before)); }},
       {350, fullScreenKey},
       {1000,
        [&](emu::Machine& machine, host::FrontEnd&) {
          EXPECT_TRUE(ReadWindowPixels(filled));
          image = host::RenderScreen(machine.Video());
          EXPECT_EQ(SDL_GetDesktopDisplayMode(0, &display), 0) << SDL_GetError();
        }},
       {1050, fullScreenKey},
       {1700, [&](emu::Machine&, host::FrontEnd&) { EXPECT_TRUE(ReadWindowPixels(after)); }},
       {1750, [](emu::Machine&, host::FrontEnd&) { PushKey(SDL_SCANCODE_F10); }}});
  ASSERT_EQ(outcome.exitCode, std::optional<uint8_t>(0));
  EXPECT_EQ(filled.width, display.w);
  EXPECT_EQ(filled.height, display.h);
  const Comparison comparison = Compare(FromFrame(filled), FromImage(image));
  EXPECT_EQ(comparison.mismatches, 0);
  ExpectWholeFactors(comparison.picture, 640, 200);
  // Larger than the window's picture, and as large as the screen allows.
  const Comparison windowed = Compare(FromFrame(before), FromImage(image));
  EXPECT_GT(comparison.picture.w * comparison.picture.h, windowed.picture.w * windowed.picture.h);
  EXPECT_EQ(comparison.picture,
            host::LayoutWindow(640, 200, display.w, display.h, host::HostLineHeight).picture);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
}

// A program that keeps what it reads, up to an Esc.
std::string typed;
void ReadToEscMain() {
  typed.clear();
  for (;;) {
    pc::Registers r{};
    pc::Interrupt(0x16, r);
    const char character = static_cast<char>(r.ax & 0xFF);
    if (character == '\x1B') return;
    typed += character;
  }
}

TEST_F(WindowTest, AKeyHeldUntilItRepeatsTypesAgainAndGoesUpWithItsRelease) {
  struct Event {
    SDL_Scancode key;
    bool down;
    bool repeat = false;
  };
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::string typed;
  };
  constexpr SDL_Scancode A = SDL_SCANCODE_A, B = SDL_SCANCODE_B, C = SDL_SCANCODE_C,
                         Shift = SDL_SCANCODE_LSHIFT, LCtrl = SDL_SCANCODE_LCTRL,
                         RCtrl = SDL_SCANCODE_RCTRL;
  const Case cases[] = {
      {"a letter repeats as the keyboard's typematic",
       {{A, true},
        {A, true, true},
        {A, true, true},
        {A, true, true},
        {A, false},
        {B, true},
        {B, false}},
       "aaaab"},
      {"Shift held until it repeats is up after its release",
       {{Shift, true},
        {Shift, true, true},
        {Shift, true, true},
        {A, true},
        {A, false},
        {Shift, false},
        {B, true},
        {B, false}},
       "Ab"},
      {"with both Ctrl keys, the one that repeats, Ctrl goes up with the last",
       {{LCtrl, true},
        {RCtrl, true},
        {RCtrl, true, true},
        {RCtrl, true, true},
        {LCtrl, false},
        {C, true},
        {C, false},
        {RCtrl, false},
        {B, true},
        {B, false}},
       "\x03"
       "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t shiftFlags = 0xFF;
    const emu::ProgramEnd outcome =
        RunInWindow("typist", ReadToEscMain,
                    {{300,
                      [&c](emu::Machine&, host::FrontEnd&) {
                        for (const Event& event : c.events)
                          PushKeyEvent(event.key, event.down, event.repeat);
                      }},
                     {600, [&shiftFlags](emu::Machine& machine, host::FrontEnd&) {
                        shiftFlags = machine.Peek(emu::bda::Segment, emu::bda::ShiftFlags);
                        PushKey(SDL_SCANCODE_ESCAPE);
                      }}});
    ASSERT_EQ(outcome.exitCode, std::optional<uint8_t>(0));
    EXPECT_EQ(typed, c.typed);
    EXPECT_EQ(shiftFlags & (emu::bda::LeftShiftDown | emu::bda::CtrlDown), 0) << int{shiftFlags};
  }
}

TEST_F(WindowTest, TheExecutableRunsItsScriptInAWindow) {
  const auto folder = FreshFolder("window_script");
  {
    std::ofstream script(folder / "script.txt");
    script << "at " << KeyMs << " key space\n"
           << "at " << EscMs << " key esc\n";
  }
  const auto run = RunExecutable(TRIMSCOPE_EXE, "--display window --script script.txt", folder);
  EXPECT_EQ(run.status, 2) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  std::filesystem::remove_all(folder);
}

// The one-shot a host axis value gives: a 100 kOhm stick's travel.
constexpr int64_t OneShotNs(int value) {
  return 24200 + (static_cast<int64_t>(value) + 32768) * 1100000 / 65535;
}

// stickmon's counts and button states of a joystick, from its row: joystick
// A's is the third row, B's the twelfth.
constexpr int StickARowNumber = 2;
constexpr int StickBRowNumber = 11;
std::vector<int> StickRow(const emu::Machine& machine, int row) {
  const emu::Video& video = machine.Video();
  std::string text;
  for (int column = 0; column < video.Mode().columns; ++column) {
    text += static_cast<char>(video.ReadGraphicsCell(row, column).character);
  }
  std::istringstream in(text);
  std::vector<int> numbers;
  for (int number = 0; in >> number;) numbers.push_back(number);
  return numbers;
}
std::vector<int> StickARow(const emu::Machine& machine) {
  return StickRow(machine, StickARowNumber);
}

TEST_F(WindowTest, AVirtualJoystickDrivesStickmonAndComesBackAfterBeingPulledOut) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  SDL_Joystick* stick = nullptr;
  int device = -1;
  auto plugIn = [&stick, &device] {
    device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
  };
  auto setStick = [&stick](int x, int y, bool button1, bool button2) {
    SDL_JoystickSetVirtualAxis(stick, 0, static_cast<Sint16>(x));
    SDL_JoystickSetVirtualAxis(stick, 1, static_cast<Sint16>(y));
    SDL_JoystickSetVirtualButton(stick, 0, button1 ? SDL_PRESSED : SDL_RELEASED);
    SDL_JoystickSetVirtualButton(stick, 1, button2 ? SDL_PRESSED : SDL_RELEASED);
  };
  plugIn();

  std::vector<int> idle, moved, pressed, back;
  bool pluggedWhileOut = true;
  bool pluggedAgain = false;
  int64_t centreNs = 0;
  std::array<int64_t, 2> movedNs{};
  host::Frame pixels;
  host::IndexedImage image;
  const emu::ProgramEnd outcome = RunInWindow(
      "stickmon", stickmon::StickmonMain,
      {{300, [&](emu::Machine& machine, host::FrontEnd&) { idle = StickARow(machine); }},
       {400, [&](emu::Machine&, host::FrontEnd&) { setStick(-32768, 32767, false, false); }},
       {800,
        [&](emu::Machine& machine, host::FrontEnd&) {
          moved = StickARow(machine);
          movedNs = {machine.GamePort().RunningDurationNs(0),
                     machine.GamePort().RunningDurationNs(1)};
          setStick(-32768, 32767, true, true);
        }},
       {1200,
        [&](emu::Machine& machine, host::FrontEnd&) {
          pressed = StickARow(machine);
          image = host::RenderScreen(machine.Video());
          EXPECT_TRUE(ReadWindowPixels(pixels)) << SDL_GetError();
          SDL_JoystickClose(stick);
          SDL_JoystickDetachVirtual(device);
        }},
       {1500,
        [&](emu::Machine& machine, host::FrontEnd&) {
          pluggedWhileOut = machine.GamePort().Plugged(emu::Stick::A);
          plugIn();
          setStick(0, 0, false, false);
        }},
       {1900,
        [&](emu::Machine& machine, host::FrontEnd&) {
          pluggedAgain = machine.GamePort().Plugged(emu::Stick::A);
          centreNs = machine.GamePort().RunningDurationNs(0);
          back = StickARow(machine);
        }},
       {2000, [](emu::Machine&, host::FrontEnd&) { PushKey(SDL_SCANCODE_F10); }}});
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(device);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);

  ASSERT_EQ(outcome.exitCode, std::optional<uint8_t>(0));
  EXPECT_NEAR(static_cast<double>(movedNs[0]), static_cast<double>(OneShotNs(-32768)), 1.0);
  EXPECT_NEAR(static_cast<double>(movedNs[1]), static_cast<double>(OneShotNs(32767)), 1.0);
  ASSERT_EQ(idle.size(), 4u);
  ASSERT_EQ(moved.size(), 4u);
  ASSERT_EQ(pressed.size(), 4u);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_LT(moved[0], idle[0]);
  EXPECT_GT(moved[1], idle[1]);
  EXPECT_EQ(std::vector<int>(moved.begin(), moved.begin() + 2),
            std::vector<int>(pressed.begin(), pressed.begin() + 2));
  EXPECT_NE(pressed[2], moved[2]);
  EXPECT_FALSE(pluggedWhileOut);
  EXPECT_TRUE(pluggedAgain);
  EXPECT_NEAR(static_cast<double>(centreNs), static_cast<double>(OneShotNs(0)), 1.0);
  EXPECT_EQ(back[0], idle[0]);

  // The 640x200 screen at whole factors, taller than square pixels make
  // it: nearer a 4:3 monitor's shape.
  const Comparison comparison = Compare(FromFrame(pixels), FromImage(image));
  ExpectWholeFactors(comparison.picture, 640, 200);
  EXPECT_GE(comparison.picture.h / 200, 2 * (comparison.picture.w / 640));
  EXPECT_EQ(comparison.mismatches, 0);
}

// One host stick drives both joysticks: a stick with a throttle and a
// rudder by its raw axes and buttons, the first pair A, the third and
// fourth axes and buttons B; a game controller by SDL's mapping, its left
// stick and A, B for joystick A, its right stick and X, Y for B, wherever
// the pad numbers them (here, as many do, its left trigger is axis 2).
TEST_F(WindowTest, OneHostStickDrivesBothSticksInStickmon) {
  struct Case {
    const char* name;
    SDL_JoystickType type;
    int axes, buttons;
    const char* mapping;  // SDL's game-controller mapping, after the GUID
    // The raw axes and buttons of joystick A's and B's X and Y, and 1 and 2.
    std::array<int, 4> axisOf, buttonOf;
  };
  const Case cases[] = {
      {"a four-axis stick",
       SDL_JOYSTICK_TYPE_FLIGHT_STICK,
       4,
       4,
       nullptr,
       {0, 1, 2, 3},
       {0, 1, 2, 3}},
      {"a game controller",
       SDL_JOYSTICK_TYPE_GAMECONTROLLER,
       6,
       6,
       "Test Pad,a:b0,b:b1,back:b2,x:b3,y:b4,start:b5,leftx:a0,lefty:a1,lefttrigger:a2,"
       "rightx:a3,righty:a4,righttrigger:a5",
       {0, 1, 3, 4},
       {0, 1, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const int device = SDL_JoystickAttachVirtual(c.type, c.axes, c.buttons, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    if (c.mapping != nullptr) {
      // Mappings name a device without the checksum of its name.
      SDL_JoystickGUID id = SDL_JoystickGetDeviceGUID(device);
      id.data[2] = id.data[3] = 0;
      char guid[33];
      SDL_JoystickGetGUIDString(id, guid, sizeof guid);
      ASSERT_GE(SDL_GameControllerAddMapping((std::string(guid) + "," + c.mapping).c_str()), 0)
          << SDL_GetError();
    }
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    // Every raw axis and button, then joystick A's and B's as the case has them.
    auto set = [&c, stick](std::array<int, 4> axes, std::array<bool, 4> buttons, int others) {
      for (int raw = 0; raw < c.axes; ++raw)
        SDL_JoystickSetVirtualAxis(stick, raw, static_cast<Sint16>(others));
      for (int raw = 0; raw < c.buttons; ++raw)
        SDL_JoystickSetVirtualButton(stick, raw, SDL_RELEASED);
      for (int i = 0; i < 4; ++i) {
        SDL_JoystickSetVirtualAxis(stick, c.axisOf[i], static_cast<Sint16>(axes[i]));
        SDL_JoystickSetVirtualButton(stick, c.buttonOf[i], buttons[i] ? SDL_PRESSED : SDL_RELEASED);
      }
    };
    set({0, 0, 0, 0}, {false, false, false, false}, 0);
    std::vector<int> idleA, idleB, movedA, movedB;
    std::array<int64_t, 4> movedNs{};
    const emu::ProgramEnd outcome =
        RunInWindow("stickmon", stickmon::StickmonMain,
                    {{300,
                      [&](emu::Machine& machine, host::FrontEnd&) {
                        idleA = StickRow(machine, StickARowNumber);
                        idleB = StickRow(machine, StickBRowNumber);
                        // The axes and buttons that drive neither joystick (a trigger,
                        // Back, Start) held over to the far end.
                        set({0, 0, -32768, 32767}, {false, false, true, false}, 32767);
                      }},
                     {700,
                      [&](emu::Machine& machine, host::FrontEnd&) {
                        movedA = StickRow(machine, StickARowNumber);
                        movedB = StickRow(machine, StickBRowNumber);
                        for (int line = 0; line < 4; ++line)
                          movedNs[line] = machine.GamePort().RunningDurationNs(line);
                      }},
                     {800, [](emu::Machine&, host::FrontEnd&) { PushKey(SDL_SCANCODE_F10); }}});
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);

    ASSERT_EQ(outcome.exitCode, std::optional<uint8_t>(0));
    ASSERT_EQ(idleA.size(), 4u);
    ASSERT_EQ(idleB.size(), 4u);
    ASSERT_EQ(movedA.size(), 4u);
    ASSERT_EQ(movedB.size(), 4u);
    // Joystick B is there, centred like A (its count a poll more or less: it
    // is timed in the same loop), and moves with the second pair alone.
    EXPECT_NEAR(idleB[0], idleA[0], 1);
    EXPECT_NEAR(idleB[1], idleA[1], 1);
    EXPECT_NEAR(movedA[0], idleA[0], 1);
    EXPECT_NEAR(movedA[1], idleA[1], 1);
    EXPECT_EQ(movedA[2], idleA[2]);
    EXPECT_EQ(movedA[3], idleA[3]);
    EXPECT_LT(movedB[0], idleB[0]);
    EXPECT_GT(movedB[1], idleB[1]);
    EXPECT_NE(movedB[2], idleB[2]);
    EXPECT_EQ(movedB[3], idleB[3]);
    EXPECT_NEAR(static_cast<double>(movedNs[2]), static_cast<double>(OneShotNs(-32768)), 1.0);
    EXPECT_NEAR(static_cast<double>(movedNs[3]), static_cast<double>(OneShotNs(32767)), 1.0);
  }
}

// A click of a joystick button, pressed and let go between two polls of the
// host's sticks, shows in stickmon's button column: the press stays on the
// port until the program has read it, then goes up.
TEST_F(WindowTest, AClickOfAVirtualJoystickShowsInStickmon) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(device);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  constexpr int ClickMs = 500;
  constexpr int LookMs = 200;
  std::vector<int> before;
  std::vector<std::vector<int>> after;
  bool upAgain = false;
  std::vector<std::pair<int, Step>> steps = {
      {ClickMs - 5, [&](emu::Machine& machine, host::FrontEnd&) { before = StickARow(machine); }},
      // The host sees the press as it comes, the release before its next poll.
      {ClickMs, [stick](emu::Machine&, host::FrontEnd&) {
         SDL_JoystickSetVirtualButton(stick, 0, SDL_PRESSED);
         SDL_JoystickUpdate();
         SDL_JoystickSetVirtualButton(stick, 0, SDL_RELEASED);
         SDL_JoystickUpdate();
       }}};
  for (int ms = ClickMs + 1; ms <= ClickMs + LookMs; ++ms) {
    steps.push_back(
        {ms, [&](emu::Machine& machine, host::FrontEnd&) { after.push_back(StickARow(machine)); }});
  }
  steps.push_back({ClickMs + LookMs + 1, [&](emu::Machine& machine, host::FrontEnd&) {
                     upAgain = !machine.GamePort().ButtonDown(emu::Stick::A, 0);
                   }});
  steps.push_back(
      {ClickMs + LookMs + 100, [](emu::Machine&, host::FrontEnd&) { PushKey(SDL_SCANCODE_F10); }});
  const emu::ProgramEnd outcome = RunInWindow("stickmon", stickmon::StickmonMain, steps);
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(device);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);

  ASSERT_EQ(outcome.exitCode, std::optional<uint8_t>(0));
  ASSERT_EQ(before.size(), 4u);
  int pressedLooks = 0;
  for (const std::vector<int>& row : after) {
    ASSERT_EQ(row.size(), 4u);
    if (row[2] != before[2]) ++pressedLooks;
  }
  EXPECT_GT(pressedLooks, 0) << "the click never showed";
  EXPECT_EQ(after.back(), before) << "the button stayed down";
  EXPECT_TRUE(upAgain);
}

// Programs that poll the speaker's port until the run's limit, one silent,
// one sounding 1000 Hz from its start.
void SilentMain() {
  for (;;) pc::PortIn(0x61);
}
void SoundingMain() {
  pc::PortOut(0x43, 0xB6);  // timer channel 2, square wave
  pc::PortOut(0x42, 0xA9);  // 1193182 Hz / 0x04A9
  pc::PortOut(0x42, 0x04);
  pc::PortOut(0x61, 0x03);  // channel 2 gated on, to the speaker
  SilentMain();
}

// Whether SDL's audio is running in this process: its subsystem and its
// device's thread ("SDLAudioP" and the device's number).
struct AudioState {
  bool initialised = false;
  bool thread = false;
  bool operator==(const AudioState&) const = default;
};
AudioState AudioNow() {
  AudioState state{SDL_WasInit(SDL_INIT_AUDIO) != 0, false};
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind("SDLAudio", 0) == 0) state.thread = true;
  }
  return state;
}
std::ostream& operator<<(std::ostream& out, const AudioState& state) {
  return out << "initialised " << state.initialised << ", thread " << state.thread;
}

TEST_F(WindowTest, TheAudioDeviceOpensAtTheFirstToneHeardAndNotBefore) {
  struct Case {
    const char* name;
    host::ProgramEntry entry;
    bool mute;
    int unmuteAtMs;  // Ctrl+] m; 0 for never
    AudioState at200Ms, at600Ms;
  };
  const AudioState off{false, false};
  const AudioState on{true, true};
  const Case cases[] = {
      {"a program that never sounds", SilentMain, false, 0, off, off},
      {"a program that sounds", SoundingMain, false, 0, on, on},
      {"--mute", SoundingMain, true, 0, off, off},
      {"--mute, then Ctrl+] m", SoundingMain, true, 400, off, on},
  };
  ASSERT_EQ(AudioNow(), off) << "before any window";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioState at200Ms;
    AudioState at600Ms;
    std::vector<std::pair<int, Step>> steps = {
        {200, [&](emu::Machine&, host::FrontEnd&) { at200Ms = AudioNow(); }},
        {600, [&](emu::Machine&, host::FrontEnd&) { at600Ms = AudioNow(); }}};
    if (c.unmuteAtMs != 0) {
      steps.push_back({c.unmuteAtMs, [](emu::Machine&, host::FrontEnd&) {
                         PushKeyEvent(SDL_SCANCODE_LCTRL, true);
                         PushKey(SDL_SCANCODE_RIGHTBRACKET);
                         PushKeyEvent(SDL_SCANCODE_LCTRL, false);
                         PushKey(SDL_SCANCODE_M);
                       }});
    }
    RunInWindow("speaker", c.entry, std::move(steps), 700, c.mute);
    EXPECT_EQ(at200Ms, c.at200Ms);
    EXPECT_EQ(at600Ms, c.at600Ms);
    EXPECT_EQ(AudioNow(), off) << "after the window";
  }
}

// Every file a run left in its folder, by name.
std::map<std::string, std::string> FilesIn(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = harness::ReadFile(entry.path());
  }
  return files;
}

TEST_F(WindowTest, WithoutAnAudioDeviceARunThatSoundsWarnsOnceAtItsEndAndIsOtherwiseTheSame) {
  struct Case {
    const char* program;
    const char* executable;
    const char* script;
    bool sounds;
  };
  const Case cases[] = {
      {"trimscope", TRIMSCOPE_EXE, "trimscope_full.txt", true},
      // It never sounds, so it never looks for the audio device.
      {"stickmon", STICKMON_EXE, "stickmon_monitor.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string arguments = std::string("--display window --script '") + TEST_DATA_DIR + "/" +
                                  c.script + "' --dump end.json --tone-log tones.txt";
    const auto heard = FreshFolder("window_sound");
    const auto silent = FreshFolder("window_no_sound");
    const auto withDevice = RunExecutable(c.executable, arguments, heard);
    const auto without =
        RunExecutable(c.executable, arguments, silent, "SDL_AUDIODRIVER=no-such-driver ");
    EXPECT_EQ(without.status, withDevice.status);
    EXPECT_EQ(FilesIn(silent), FilesIn(heard));
    EXPECT_NE(FilesIn(heard).at("tones.txt").empty(), c.sounds);
    // The run's own lines, then the one warning, the last line.
    const std::string warning = std::string(c.program) + ": no sound: ";
    const size_t at = without.standardError.find(warning);
    if (c.sounds) {
      ASSERT_NE(at, std::string::npos) << without.standardError;
      EXPECT_EQ(without.standardError.substr(0, at), withDevice.standardError);
      EXPECT_EQ(without.standardError.find('\n', at), without.standardError.size() - 1)
          << without.standardError;
    } else {
      EXPECT_EQ(without.standardError, withDevice.standardError);
    }
    std::filesystem::remove_all(heard);
    std::filesystem::remove_all(silent);
  }
}

}  // namespace
