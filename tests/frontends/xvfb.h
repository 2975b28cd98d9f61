// SPDX-License-Identifier: GPL-2.0-or-later
// A private X server (Xvfb) for the window front end's tests, started once
// for the test program and named in DISPLAY.
#pragma once

#include <string>

namespace harness {

// Starts Xvfb on a free display the first time it is called and sets
// DISPLAY to it.  Returns the display name, or "" with the reason in why:
// failed is false when Xvfb is not installed, true when it did not start.
std::string PrivateDisplay(std::string& why, bool& failed);

// Whether a program (xdotool, setxkbmap) is on the PATH.
bool Installed(const char* program);
// Runs a shell command, its errors hidden; its exit status as system() gives it.
int Shell(const std::string& command);

}  // namespace harness
