// SPDX-License-Identifier: GPL-2.0-or-later
// Waiting for an SDL window's events on X11 without SDL's pump.  Each pump
// reads the display's socket a dozen times over; at a frame's wake-up sixty
// times a second that is most of what an idle window costs.  Waiting on the
// socket itself costs one system call.
//
// It also keeps watch on the display.  Xlib ends the process (exit(1)) when
// its connection breaks, and when a request names a window that is gone;
// from For on neither does:
//   - the connection lost (the X server ended, or closed the connection as
//     xkill does): one line on standard error says so, the run is stopped
//     as a stop signal stops it (with what the host gave to
//     TrimscopeSdlStopRunWith, sdl_library.h), and
//     from then on nothing may be asked of the display, so of SDL's video;
//   - the window destroyed by another client (xdotool windowclose): the
//     window counts as closed, and errors about it are ignored.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>

struct _XDisplay;

namespace host {

class X11Wait {
 public:
  // Null unless window is on an X11 display.  programName begins the line
  // that says the display was lost.
  static std::unique_ptr<X11Wait> For(SDL_Window* window, const std::string& programName);

  X11Wait(_XDisplay* display, unsigned long window);
  ~X11Wait();
  X11Wait(const X11Wait&) = delete;
  X11Wait& operator=(const X11Wait&) = delete;

  // Waits up to timeout for an event; events already queued (SDL's, or the
  // display's unread ones) end it at once.  True when there are events to
  // take.  sent: the window has drawn or titled itself since the last wait,
  // so requests may still be buffered, and events that came with a reply
  // may wait inside the display's connection rather than on its socket.
  // A window that is gone has its end to take at once; a lost display has
  // nothing, ever.
  bool Wait(std::chrono::nanoseconds timeout, bool sent);

  // Takes the display's answers to all that was asked of it, while the
  // watch still holds: before SDL's video ends (and puts back the handler
  // that ends the process on an error about a window that is gone).
  void Sync();

  // The connection to the display is gone: no SDL video call may follow,
  // not even to close the window.
  bool Lost() const;
  // Another client destroyed the window: the user's close.
  bool Destroyed() const;
  // Neither: the window may be drawn in and asked for its events.
  bool Usable() const { return !Lost() && !Destroyed(); }

 private:
  _XDisplay* display_;
};

}  // namespace host
