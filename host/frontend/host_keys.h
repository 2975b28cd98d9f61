// SPDX-License-Identifier: GPL-2.0-or-later
// The host's own keys, for every front end: Ctrl+] and then keys that the
// PC never sees.  Neither program reads Ctrl+] (they read letters, digits,
// ESC, Enter, Home and F10), so the prefix is safe to take from them; after
// it, the host's keys follow, as many as the person likes.  They move
// joystick A and press its buttons (for a person without a mouse or a
// stick), mute the tone, leave, look over a screen that the front end
// cannot show whole, and fill the screen with a window.  Esc and Enter end them; any other key ends
// them and goes to the PC.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/keyboard/pc_keys.h"

namespace host {

// The PC key that, with Ctrl held, starts the host's keys: ].
constexpr uint8_t HostPrefixScanCode = 0x1B;

enum class HostCommand {
  StickLeft,
  StickRight,
  StickUp,
  StickDown,
  StickCentre,
  Button1,
  Button2,
  Mute,
  Quit,
  LookUp,
  LookDown,
  Follow,
  FullScreen,
};

struct HostKeyEvent {
  HostCommand command;
  bool fine = false;  // Shift held: the smaller step
};

// Which keys are the host's.  A front end reports each key going down (and
// up, where it can) before the PC gets it; true means the host took it.
class HostKeys {
 public:
  // A key went down with these modifiers held.
  bool KeyDown(uint8_t scanCode, bool ctrl, bool shift, std::vector<HostKeyEvent>& events);
  // A key held down repeats: true when its going down was the host's.  A
  // held move of the stick or of the screen moves again; other host keys
  // do what they do once.
  bool KeyRepeat(uint8_t scanCode, bool shift, std::vector<HostKeyEvent>& events);
  // A key went up: true when its going down was the host's.
  bool KeyUp(uint8_t scanCode);
  // True while keys go to the host.
  bool Active() const { return active_; }

 private:
  bool active_ = false;
  std::array<bool, 128> taken_{};
};

// Ctrl, Shift and Alt.
bool IsModifier(uint8_t scanCode);

// The line that tells a person the host's keys: what the window's title and
// the terminal's last row show; fullScreen: the front end can fill the
// screen (a window).  At most 80 characters without it.
std::string HostKeysLine(bool active, bool muted, bool fullScreen = false);
// The line shown while the last screen stays after the program's end.
std::string EndedLine(const std::string& programName, int exitStatus);

}  // namespace host
