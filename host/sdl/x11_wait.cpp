// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/x11_wait.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <poll.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace host {

namespace {

// Xlib's handlers are the process's, so what they watch is too: the one
// window a run shows, on its display.
struct Watched {
  Display* display = nullptr;
  Window window = 0;
  std::string programName;
  std::atomic<bool> lost{false};
  std::atomic<bool> destroyed{false};
  XErrorHandler previousErrorHandler = nullptr;
  XIOErrorHandler previousIoErrorHandler = nullptr;
  void (*stopRun)() = nullptr;
};
Watched watched;

// A request that named the window after another client destroyed it.
bool AboutTheWindow(const XErrorEvent& error) {
  return (error.error_code == BadWindow || error.error_code == BadDrawable) &&
         error.resourceid == watched.window;
}

// Must not call Xlib for the display: it holds the display's lock.
int OnError(Display* display, XErrorEvent* error) {
  if (watched.window != 0 && display == watched.display &&
      (watched.destroyed.load() || AboutTheWindow(*error))) {
    watched.destroyed.store(true);
    return 0;
  }
  return watched.previousErrorHandler != nullptr ? watched.previousErrorHandler(display, error) : 0;
}

// Another display's connection (not the window's) ends the process as
// Xlib always has.
int OnIoError(Display* display) {
  if (display != watched.display) {
    return watched.previousIoErrorHandler != nullptr ? watched.previousIoErrorHandler(display) : 0;
  }
  if (watched.lost.exchange(true)) return 0;
  std::fprintf(stderr,
               "%s: lost the window's display %s (its X server ended or closed the connection); "
               "the run was stopped\n",
               watched.programName.c_str(), DisplayString(display));
  if (watched.stopRun != nullptr) watched.stopRun();
  return 0;
}

// In place of exit(1): the call that found the connection broken returns
// (later ones return at once), and the run ends by the stop.
void OnIoErrorExit(Display*, void*) {}

// The window's DestroyNotify, which SDL itself ignores; it comes as a
// window-manager event to the event watch, whoever pumps.
int WatchDestroyed(void*, SDL_Event* event) {
  if (event->type == SDL_SYSWMEVENT && event->syswm.msg->subsystem == SDL_SYSWM_X11) {
    const XEvent& x11 = event->syswm.msg->msg.x11.event;
    if (x11.type == DestroyNotify && x11.xdestroywindow.window == watched.window) {
      watched.destroyed.store(true);
    }
  }
  return 0;
}

}  // namespace

std::unique_ptr<X11Wait> X11Wait::For(SDL_Window* window, const std::string& programName) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  watched.programName = programName;
  return std::make_unique<X11Wait>(info.info.x11.display, info.info.x11.window);
}

X11Wait::X11Wait(Display* display, unsigned long window) : display_(display) {
  watched.display = display;
  watched.window = window;
  watched.lost.store(false);
  watched.destroyed.store(false);
  // SDL has set its own handler for errors (which ends in Xlib's exit);
  // a handler of ours already in place stays the one before it.
  if (const XErrorHandler previous = XSetErrorHandler(OnError); previous != OnError) {
    watched.previousErrorHandler = previous;
  }
  if (const XIOErrorHandler previous = XSetIOErrorHandler(OnIoError); previous != OnIoError) {
    watched.previousIoErrorHandler = previous;
  }
  XSetIOErrorExitHandler(display, OnIoErrorExit, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_AddEventWatch(WatchDestroyed, nullptr);
}

X11Wait::~X11Wait() {
  // The handlers stay (SDL may have put its own back already), watching
  // nothing: errors and broken connections go to the ones before them.
  SDL_DelEventWatch(WatchDestroyed, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
  watched.window = 0;
  watched.display = nullptr;
}

void X11Wait::Sync() {
  if (!Lost()) XSync(display_, False);
}

bool X11Wait::Lost() const { return watched.lost.load(); }

bool X11Wait::Destroyed() const { return watched.destroyed.load(); }

bool X11Wait::Wait(std::chrono::nanoseconds timeout, bool sent) {
  if (Destroyed()) return true;
  if (Lost()) {
    std::this_thread::sleep_for(timeout);
    return false;
  }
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

// Declared in sdl_library.h, which X11's macros (None) keep out of this file.
extern "C" void TrimscopeSdlStopRunWith(void (*stop)()) { host::watched.stopRun = stop; }
