// SPDX-License-Identifier: GPL-2.0-or-later
// What a person does at a front end, as the front end reports it to the
// core: PC keys, the pointer over the picture, the wish to leave.  The core
// turns it into the emulated keyboard's and game port's input.
#pragma once

#include <cstdint>

#include "host/keyboard/pc_keys.h"

namespace host {

class HostInput {
 public:
  virtual ~HostInput() = default;
  // A PC key (scan code set 1 make code) went down or up, for hosts that
  // report both.  Two host keys that make one PC key (both Ctrl keys)
  // release it with the last.
  virtual void KeyDown(uint8_t scanCode) = 0;
  virtual void KeyUp(uint8_t scanCode) = 0;
  // A key held down repeats, as the keyboard's typematic does: no other key
  // went down, and its one release still lets it go.
  virtual void KeyRepeat(uint8_t scanCode) = 0;
  // Every key held goes up: the front end lost the keyboard.
  virtual void ReleaseKeys() = 0;
  // A key typed with its modifiers, pressed and released at once, for hosts
  // that report keys but not their release.
  virtual void Type(const KeyCombo& combo) = 0;
  // Where the pointer is over the picture, as fractions of the screen (0 at
  // the left and top), and its left and right buttons.
  virtual void Pointer(double x, double y, bool left, bool right) = 0;
  // The person leaves through the host (window closed, the host key).
  virtual void Quit() = 0;
};

}  // namespace host
