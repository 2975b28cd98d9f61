// The terminal platform: text modes as characters in their colours, graphics
// modes in braille cells, the keyboard from the terminal's input, the mouse
// (terminal mouse reporting) as the stand-in joystick.  Ctrl+] leaves through
// the host.  The terminal is restored on every way out of the process.
#pragma once

#include <memory>
#include <string>

#include "host/frontend/platform.h"

namespace host {

// The byte the host key sends: Ctrl+] (group separator), which neither PC
// program needs.
constexpr char HostQuitByte = 0x1D;

bool StandardOutputIsTerminal();

// Takes over standard input and output (raw mode, the alternate screen,
// mouse reporting).  nullptr with a one-line error when standard output is
// not a terminal.
std::unique_ptr<Platform> OpenTerminal(std::string& error);

}  // namespace host
