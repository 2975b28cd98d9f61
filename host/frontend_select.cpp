#include <SDL.h>

#include "host/frontend.h"
#include "host/terminal/terminal_frontend.h"
#include "host/window/joysticks.h"
#include "host/window/window_frontend.h"

namespace host {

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
      return nullptr;
    }
  }
  // In a terminal Ctrl-C is a PC key and the front end's own handlers
  // restore the terminal; a window lets SDL turn SIGINT and SIGTERM into a
  // quit, as closing it does.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, display == DisplayKind::Terminal ? "1" : "0");
  std::unique_ptr<JoystickHub> joysticks = JoystickHub::Open(request.joystick, error);
  if (!joysticks) return nullptr;
  if (display == DisplayKind::Window) {
    std::string windowError;
    std::unique_ptr<FrontEnd> window =
        OpenWindowFrontEnd(request, std::move(joysticks), windowError, warning);
    if (window) return window;
    if (request.display == DisplayKind::Window) {
      error = windowError;
      return nullptr;
    }
    if (!StandardOutputIsTerminal()) return nullptr;
    // Auto with a display named but not usable: the terminal instead.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    joysticks = JoystickHub::Open(request.joystick, error);
    if (!joysticks) return nullptr;
  }
  return OpenTerminalFrontEnd(request, std::move(joysticks), error, warning);
}

}  // namespace host
