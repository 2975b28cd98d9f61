// SPDX-License-Identifier: GPL-2.0-or-later
// What the SDL library gives the host: the window, the host's joysticks and
// the sound, behind the front-end core's interfaces, with no SDL type in
// sight.  The library is a module of its own that the host loads only when
// a front end opens or a host joystick is named (sdl_loader.h), so that
// runs without either never load SDL.
#pragma once

#include <memory>
#include <string>

#include "host/frontend/frontend.h"
#include "host/frontend/pixel_screen.h"
#include "host/frontend/sound.h"
#include "host/frontend/sticks.h"

namespace host {

struct SdlLibrary {
  // A window titled programName; nullptr with a one-line error.
  std::unique_ptr<PixelScreen> (*openWindow)(const std::string& programName, std::string& error);
  // The host sticks that choice asks for; nullptr with a one-line error.
  std::unique_ptr<HostSticks> (*openSticks)(const JoystickChoice& choice, std::string& error);
  // Whether the host has every stick that choice names by index.
  bool (*hostHasJoysticks)(const JoystickChoice& choice, std::string& error);
  // The speaker, opening the audio device at its first tone; warning, kept
  // by the speaker, gets why there is no sound when it finds no device.
  std::unique_ptr<Sound> (*openSound)(std::string& warning);
  // Prints the host's joysticks; false with a one-line error when they
  // cannot be looked for.
  bool (*listJoysticks)(std::string& error);
  // Whether SIGINT and SIGTERM become a quit (a window) or are left to the
  // host's own handlers (a terminal, where Ctrl-C is a PC key).
  void (*signalsQuit)(bool quit);
};

}  // namespace host

// The module's entry point.
extern "C" const host::SdlLibrary* TrimscopeSdlLibrary();
// How the module stops the run when the window's display is lost: the
// loader hands it host::StopForLostDisplay, which the module cannot link to.
extern "C" void TrimscopeSdlStopRunWith(void (*stop)());
