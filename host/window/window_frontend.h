// The window front end: the emulated monitor in an SDL window, the speaker
// through SDL audio, the host keyboard as the PC keyboard, host joysticks and
// the mouse on the game port.  Closing the window leaves through the host.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "host/frontend.h"
#include "host/window/frame.h"
#include "host/window/joysticks.h"

namespace host {

// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY).
bool DisplayNamed();

// Opens SDL video and a window (shown at the first Sync, sized to the
// screen's mode then).  nullptr with a one-line error when there is no
// display; warning tells of a missing audio device.
std::unique_ptr<FrontEnd> OpenWindowFrontEnd(const FrontEndRequest& request,
                                             std::unique_ptr<JoystickHub> joysticks,
                                             std::string& error, std::string& warning);

// For benchmarks: how many pictures a window front end has put on the
// screen, and the screen change count of the last one.
struct WindowStats {
  uint64_t presents = 0;
  uint64_t lastChangeCount = 0;
  std::chrono::steady_clock::time_point lastPresentAt{};
};
WindowStats StatsOf(const FrontEnd& windowFrontEnd);

// For tests: the window's pixels showing the machine's screen now, at the
// window's output size.  False when SDL cannot read them back.
bool CaptureWindow(FrontEnd& windowFrontEnd, emu::Machine& machine, Frame& pixels);

}  // namespace host
