// SPDX-License-Identifier: GPL-2.0-or-later
// The F10 trap: the keyboard interrupt notes F10 (with or without Shift,
// Ctrl or Alt) and swallows it; the main sequence acts on the request only
// at its check points.  Several presses before a check point make one
// request.
#ifndef STICKMON_TRAP_H
#define STICKMON_TRAP_H

namespace stickmon {

// A handler taken from a check point; it ends the program.
using TrapHandler = void (*)();

// Program start-up: no handler, not armed, nothing pending.
void StartTrap();

void RegisterF10Handler(TrapHandler handler);

// Hooks the keyboard interrupt (INT 09h): from now on F10 is trapped.
void ArmF10Trap();

// Runs the registered handler when F10 has been pressed since the trap was
// armed; the handler never returns.
void CheckPoint();

// Program end: the keyboard interrupt goes back to its previous handler.
void RemoveF10Trap();

}  // namespace stickmon

#endif
