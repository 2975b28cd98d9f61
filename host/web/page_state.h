// SPDX-License-Identifier: GPL-2.0-or-later
// What the page's JavaScript hands the host between frames, and what the
// host keeps for the page: shared by the page's front end and the functions
// that the page calls (page_calls.cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "emu/machine.h"

namespace host {

struct PageState {
  struct Key {
    std::string name;  // as scripts name it
    bool down;
  };
  // Since the last look: keys in order, the pointer's latest state over the
  // canvas (fractions of it), a request to leave.
  std::deque<Key> keys;
  bool pointerMoved = false;
  double pointerX = 0.5;
  double pointerY = 0.5;
  bool pointerLeft = false;
  bool pointerRight = false;
  bool quit = false;

  std::string programName;
  // The machine while a run shows it; then its last screen.
  const emu::Machine* machine = nullptr;
  // The speaker sounds; the program has ended (its last screen is kept).
  bool speakerOn = false;
  bool ended = false;
  // Virtual time at the program's start.
  emu::TimeNs startNs = 0;
  std::string lastDump;
  std::string lastScreenshot;
  // What the person did, as a script that --script replays.
  std::string record;
};

PageState& ThePage();

}  // namespace host
