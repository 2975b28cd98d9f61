// SPDX-License-Identifier: GPL-2.0-or-later
// The end of the program: the screen, the video mode and the interrupt
// vectors go back to the system as they were found, on every way out.
#ifndef STICKMON_PROGRAM_END_H
#define STICKMON_PROGRAM_END_H

namespace stickmon {

// Writes a line end, selects the start-up video mode again if it is no
// longer in force (showing again what the screen held), shows the cursor in
// its normal shape, removes the keyboard and timer-tick hooks and ends with
// exit code 0.
[[noreturn]] void EndProgram();

// The error report of a service given a value out of its range: the message
// "Illegal function call" on a line of its own, then the program end with
// exit code 1.
[[noreturn]] void IllegalFunctionCall();

}  // namespace stickmon

#endif
