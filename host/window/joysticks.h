// The host's joysticks (through SDL's joystick API, which needs no display)
// as joysticks A and B of the game port, and the mouse as a stand-in for
// joystick A.  Used by the window and the terminal alike; no SDL types here.
//
// An axis's full travel maps linearly onto the one-shot length of a real
// 100 kOhm stick (24.2 us to 1124.2 us); buttons 0 and 1 of a host stick are
// its buttons 1 and 2.  A host stick pulled out reads as unplugged and works
// again when it comes back.
#pragma once

#include <memory>
#include <string>

#include "emu/gameport.h"
#include "host/frontend.h"

namespace host {

class JoystickHub {
 public:
  // Takes the host sticks that choice asks for.  Auto: the first two host
  // sticks, or the mouse when there is none; Indices: those sticks (an
  // unknown index is an error naming it); Mouse: the mouse only; None:
  // nothing.  Returns nullptr with error set when it cannot be had.
  static std::unique_ptr<JoystickHub> Open(const JoystickChoice& choice, std::string& error);
  virtual ~JoystickHub() = default;

  // Follows hot-plugging and moves the port's sticks and buttons to where
  // the host sticks are.
  virtual void Update(emu::GamePort& port) = 0;
  // True while the mouse stands in for joystick A.
  virtual bool MouseDrivesA() const = 0;
};

// Moves joystick A to the mouse: x and y as fractions of the screen (0 at
// the left and top), the left and right buttons as buttons 1 and 2.
void ApplyMouseStick(emu::GamePort& port, double x, double y, bool left, bool right);

// The axis value of a host stick (-32768 to 32767) as a fraction of travel.
double AxisFraction(int value);

// Whether the host has every joystick that choice names by index (always
// true for the other kinds); error names the first missing one.  For runs
// that open no front end too, so that a wrong index never goes unnoticed.
bool HostHasJoysticks(const JoystickChoice& choice, std::string& error);

// Prints the host's joysticks, one a line, index first.  Returns the exit
// status: 0, or 69 when the joystick subsystem cannot start.
int ListJoysticks();

}  // namespace host
