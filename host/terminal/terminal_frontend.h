// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal platform: the PC's screen cell for cell (cell_view.h) with the
// host's line on the last row, the keyboard from the terminal's input, the
// mouse (terminal mouse reporting) as the stand-in joystick.  The terminal is
// restored on every way out of the process.
#pragma once

#include <memory>
#include <string>

#include "host/frontend/platform.h"

namespace host {

bool StandardOutputIsTerminal();

// Takes over standard input and output (raw mode, the alternate screen,
// mouse reporting).  nullptr with a one-line error when standard output is
// not a terminal, or TERM (unset, empty or dumb) says it cannot show a
// screen.
std::unique_ptr<Platform> OpenTerminal(std::string& error);

}  // namespace host
