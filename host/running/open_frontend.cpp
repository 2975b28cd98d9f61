// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdlib>
#include <string_view>

#include "host/frontend/core.h"
#include "host/frontend/frontend.h"
#include "host/sdl/sdl_loader.h"
#include "host/terminal/terminal_frontend.h"

namespace host {

namespace {

std::unique_ptr<StickDriver> OpenSticks(const SdlLibrary& sdl, const JoystickChoice& choice,
                                        std::string& error) {
  std::unique_ptr<HostSticks> sticks = sdl.openSticks(choice, error);
  if (!sticks) {
    if (error.rfind("--joystick", 0) != 0) error = "--joystick: " + error;
    return nullptr;
  }
  return std::make_unique<StickDriver>(std::move(sticks), choice.centredB);
}

// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY).
bool DisplayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Neither front end can be had: what each one lacked, and how to run
// without one.  A run that nobody could watch is refused rather than left
// to run unseen until its time-out.
constexpr std::string_view NoTerminalEither =
    "no terminal for the terminal front end (standard output is not one); --display none or "
    "--script runs without a front end";

}  // namespace

std::unique_ptr<FrontEnd> OpenFrontEnd(const FrontEndRequest& request, std::string& error,
                                       std::string& warning) {
  DisplayKind display = request.display;
  if (display == DisplayKind::None) return nullptr;
  if (display == DisplayKind::Auto) {
    if (DisplayNamed()) {
      display = DisplayKind::Window;
    } else if (StandardOutputIsTerminal()) {
      display = DisplayKind::Terminal;
    } else if (request.scripted) {
      warning =
          "no display for a window and standard output is not a terminal; running without one";
      return nullptr;
    } else {
      error = "no display for a window (DISPLAY and WAYLAND_DISPLAY are not set) and " +
              std::string(NoTerminalEither);
      return nullptr;
    }
  }
  // SIGINT, SIGTERM and SIGHUP are the host's own in every front end (they
  // end the run as its time-out does), never SDL's quit.
  const SdlLibrary* sdl = LoadSdl(error);
  if (sdl == nullptr) return nullptr;
  sdl->signalsQuit(false);
  std::unique_ptr<StickDriver> sticks = OpenSticks(*sdl, request.joystick, error);
  if (!sticks) return nullptr;
  std::unique_ptr<Platform> platform;
  if (display == DisplayKind::Window) {
    std::string windowError;
    if (std::unique_ptr<PixelScreen> window = sdl->openWindow(request.programName, windowError)) {
      platform = MakePixelPlatform(std::move(window));
    } else if (request.display == DisplayKind::Window) {
      error = "--display: " + windowError;
      return nullptr;
    } else if (!StandardOutputIsTerminal()) {
      // Auto with a display named but not usable, and no terminal instead.
      if (request.scripted) {
        warning = windowError + "; running without a display";
      } else {
        error = windowError + ", and " + std::string(NoTerminalEither);
      }
      return nullptr;
    } else {
      warning = windowError + "; using the terminal";
      sticks.reset();
      sdl->signalsQuit(false);
      sticks = OpenSticks(*sdl, request.joystick, error);
      if (!sticks) return nullptr;
    }
  }
  if (!platform) {
    platform = OpenTerminal(error);
    if (!platform) {
      // Name the option only when the user gave it; otherwise say what
      // was missing for each front end.
      error = request.display == DisplayKind::Auto
                  ? "no display for a window, and " + error +
                        " (--display none or --script runs without one)"
                  : "--display: " + error +
                        " (--display window, --display none or --script run without it)";
      return nullptr;
    }
  }
  std::unique_ptr<Sound> sound = sdl->openSound(warning);
  return MakeFrontEnd(
      std::move(platform), std::move(sticks), std::move(sound),
      CoreSettings{request.programName, request.joystick.kind != JoystickChoice::None, request.mute,
                   request.recorder});
}

}  // namespace host
