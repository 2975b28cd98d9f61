// SPDX-License-Identifier: GPL-2.0-or-later
// A platform that shows pixels (a window, a page's canvas) writes only a
// PixelScreen: the core composes the emulated monitor's picture as a Frame
// and hands it over whenever it changes.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "host/frontend/frame.h"
#include "host/frontend/host_input.h"
#include "host/frontend/platform.h"

namespace host {

class PixelScreen {
 public:
  virtual ~PixelScreen() = default;
  // How often the screen can show a new picture.
  virtual std::chrono::nanoseconds FrameInterval() const = 0;
  virtual void TakeInput(HostInput& input) = 0;
  virtual bool TakeRedrawRequest() = 0;
  // Puts frame out; the first call shows the screen (sized to it).
  virtual void Show(const Frame& frame) = 0;
  // The host's line (Platform::ShowHostLine), for a window its title; then
  // the same drawn in the host's font (DrawHostLine), for a screen that
  // shows it in pixels of its own (a window, under the picture).
  virtual void ShowHostLine(const std::string&) {}
  virtual void ShowHostLinePicture(const Frame&) {}
  // Platform::CanFillScreen and ToggleFullScreen.
  virtual bool CanFillScreen() const { return false; }
  virtual void ToggleFullScreen() {}
  // Platform::WaitForInput: a window wakes when its events come; a screen
  // that must hand control back to its host to receive input (a web page)
  // waits its own way.
  virtual bool WaitForInput(std::chrono::nanoseconds timeout) {
    std::this_thread::sleep_for(timeout);
    return false;
  }
};

// The Platform for a PixelScreen: draws the screen into a frame, only the
// blinking again when the contents have not changed, and shows it when it
// differs from what is shown.
std::unique_ptr<Platform> MakePixelPlatform(std::unique_ptr<PixelScreen> screen);

}  // namespace host
