// SPDX-License-Identifier: GPL-2.0-or-later
// What a front end has to write for one platform: its input and its picture.
// The core (core.h) does the rest: when to look at the screen, what changed,
// sticks, mouse and speaker.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "emu/video/video.h"
#include "host/frontend/frame.h"
#include "host/frontend/host_input.h"

namespace host {

// How a platform wants the screen looked at.
struct Cadence {
  // Never more often than this.
  std::chrono::nanoseconds interval;
  // Whether the picture shows the cursor's and blinking characters' phase
  // (a platform that blinks by itself, or not at all, does not).
  bool showsBlinkPhase;
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual Cadence DrawCadence() const = 0;
  // Reports what the person did since the last call.
  virtual void TakeInput(HostInput& input) = 0;
  // True once after the platform lost its picture (exposed, resized) and
  // needs all of it drawn again.
  virtual bool TakeRedrawRequest() = 0;
  // Shows the screen.  changed: the screen's contents (or mode) differ from
  // the last Draw, the first included; again: the platform's whole picture
  // is to be put out anew, even where it shows the same.
  virtual void Draw(const emu::Video& video, BlinkPhase phase, bool changed, bool again) = 0;
  // The host's line for the person: its keys, or that the program has
  // ended.  Shown where the platform has room for it (a window's title, the
  // terminal's last row) until the next call.
  virtual void ShowHostLine(const std::string&) {}
  // The host keys that look over a screen the platform cannot show whole:
  // up (-1) or down (+1) by a part of it, or 0 to follow what changes again.
  virtual void Look(int) {}
  // Whether the platform can fill the host's screen (a window), and the
  // host key that fills it or leaves it.
  virtual bool CanFillScreen() const { return false; }
  virtual void ToggleFullScreen() {}
  // Waits up to timeout for the person to do something; true when there
  // may be input to take (a platform that cannot tell sleeps and says no).
  virtual bool WaitForInput(std::chrono::nanoseconds timeout) {
    std::this_thread::sleep_for(timeout);
    return false;
  }
  // When input already taken in part falls due by itself (a lone ESC that
  // no more bytes followed), if any.
  virtual std::chrono::steady_clock::time_point PendingInputAt() const {
    return std::chrono::steady_clock::time_point::max();
  }
  // The program has ended: the last screen has been drawn; give back what
  // was taken over.
  virtual void Finish(const emu::Video&) {}
};

}  // namespace host
