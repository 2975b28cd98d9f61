// SPDX-License-Identifier: GPL-2.0-or-later
// Waiting for an SDL window's events on X11 without SDL's pump.  Each pump
// reads the display's socket a dozen times over; at a frame's wake-up sixty
// times a second that is most of what an idle window costs.  Waiting on the
// socket itself costs one system call.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>

struct _XDisplay;

namespace host {

class X11Wait {
 public:
  // Null unless window is on an X11 display.
  static std::unique_ptr<X11Wait> For(SDL_Window* window);

  explicit X11Wait(_XDisplay* display) : display_(display) {}
  // Waits up to timeout for an event; events already queued (SDL's, or the
  // display's unread ones) end it at once.  True when there are events to
  // take.  sent: the window has drawn or titled itself since the last wait,
  // so requests may still be buffered, and events that came with a reply
  // may wait inside the display's connection rather than on its socket.
  bool Wait(std::chrono::nanoseconds timeout, bool sent);

 private:
  _XDisplay* display_;
};

}  // namespace host
