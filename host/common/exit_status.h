// SPDX-License-Identifier: GPL-2.0-or-later
// The exit statuses of the host itself; a program that ends by itself gives
// its own exit code.
#pragma once

namespace host {

// Bad input: an option, a script, a start mode (sysexits' EX_USAGE).
constexpr int UsageExitStatus = 64;
// The host's joysticks cannot be listed, or the display a window was on is
// gone (sysexits' EX_UNAVAILABLE).
constexpr int UnavailableExitStatus = 69;
// The host ran out of memory: a one-line message, never an abort
// (sysexits' EX_OSERR).
constexpr int OutOfMemoryExitStatus = 71;
// An output file could not be written (sysexits' EX_IOERR).
constexpr int OutputFailedExitStatus = 74;
// The run reached its time limit, as timeout(1) reports it.
constexpr int TimedOutExitStatus = 124;
// The user left through the host, as a shell reports an interrupt.
constexpr int HostQuitExitStatus = 130;
// A signal ended the run, as a shell reports a process the signal killed.
constexpr int SignalledExitStatus(int signalNumber) { return 128 + signalNumber; }

}  // namespace host
