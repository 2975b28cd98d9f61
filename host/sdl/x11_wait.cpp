// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/x11_wait.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace host {

std::unique_ptr<X11Wait> X11Wait::For(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  return std::make_unique<X11Wait>(info.info.x11.display);
}

bool X11Wait::Wait(std::chrono::nanoseconds timeout, bool sent) {
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return true;
  if (sent) {
    XFlush(display_);
    if (XEventsQueued(display_, QueuedAlready) > 0) return true;
  } else if (QLength(display_) > 0) {
    return true;
  }
  pollfd socket{ConnectionNumber(display_), POLLIN, 0};
  const auto seconds = std::chrono::floor<std::chrono::seconds>(timeout);
  const timespec wait{static_cast<time_t>(seconds.count()),
                      static_cast<long>((timeout - seconds).count())};
  return ::ppoll(&socket, 1, &wait, nullptr) != 0;
}

}  // namespace host
