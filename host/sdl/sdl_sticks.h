// SPDX-License-Identifier: GPL-2.0-or-later
// The host's joysticks through SDL's joystick API, which needs no display:
// used by the window and the terminal alike.
#pragma once

#include <memory>
#include <string>

#include "host/frontend/frontend.h"
#include "host/frontend/sticks.h"

namespace host {

// Takes the host sticks that choice asks for.  Auto: the first two host
// sticks, or the mouse when there is none (a stick plugged in later takes
// joystick A over from it); Indices: those sticks (an unknown index is an
// error naming it); Mouse: the mouse only; None: nothing.  nullptr with a
// one-line error when they cannot be had.
std::unique_ptr<HostSticks> OpenSdlSticks(const JoystickChoice& choice, std::string& error);

// Whether the host has every joystick that choice names by index (always
// true for the other kinds); error names the first missing one.  For runs
// that open no front end too, so that a wrong index never goes unnoticed.
bool HostHasJoysticks(const JoystickChoice& choice, std::string& error);

// Prints the host's joysticks, one a line, index first; false with a
// one-line error when the joystick subsystem cannot start.
bool ListSdlJoysticks(std::string& error);

}  // namespace host
