#include <SDL.h>

#include "host/frontend.h"
#include "host/terminal/terminal_frontend.h"
#include "host/window/joysticks.h"
#include "host/window/window_frontend.h"

namespace host {

namespace {

std::unique_ptr<JoystickHub> OpenJoysticks(const JoystickChoice& choice, std::string& error) {
  std::unique_ptr<JoystickHub> joysticks = JoystickHub::Open(choice, error);
  if (!joysticks && error.rfind("--joystick", 0) != 0) error = "--joystick: " + error;
  return joysticks;
}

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
    } else {
      warning =
          "no display for a window and standard output is not a terminal; running without one";
      return nullptr;
    }
  }
  // In a terminal Ctrl-C is a PC key and the front end's own handlers
  // restore the terminal; a window lets SDL turn SIGINT and SIGTERM into a
  // quit, as closing it does.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, display == DisplayKind::Terminal ? "1" : "0");
  std::unique_ptr<JoystickHub> joysticks = OpenJoysticks(request.joystick, error);
  if (!joysticks) return nullptr;
  if (display == DisplayKind::Window) {
    std::string windowError;
    std::unique_ptr<FrontEnd> window =
        OpenWindowFrontEnd(request, std::move(joysticks), windowError, warning);
    if (window) return window;
    if (request.display == DisplayKind::Window) {
      error = "--display: " + windowError;
      return nullptr;
    }
    // Auto with a display named but not usable: the terminal instead.
    if (!StandardOutputIsTerminal()) {
      warning = windowError + "; running without a display";
      return nullptr;
    }
    warning = windowError + "; using the terminal";
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    joysticks = OpenJoysticks(request.joystick, error);
    if (!joysticks) return nullptr;
  }
  std::unique_ptr<FrontEnd> terminal =
      OpenTerminalFrontEnd(request, std::move(joysticks), error, warning);
  if (!terminal) error = "--display: " + error;
  return terminal;
}

}  // namespace host
