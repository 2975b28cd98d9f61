// SPDX-License-Identifier: GPL-2.0-or-later
#include "stickmon/program_end.h"

#include "pc/pc.h"
#include "stickmon/sampling.h"
#include "stickmon/screen.h"
#include "stickmon/trap.h"

namespace stickmon {

namespace {

constexpr uint8_t NormalExitCode = 0;
// An error report is a failure, and the caller must be able to tell it from a
// normal end.
constexpr uint8_t ErrorExitCode = 1;

// Everything the program end restores, then the exit.
[[noreturn]] void EndWith(uint8_t exitCode) {
  WriteLineEnd();
  RestoreStartupMode();
  ShowCursor();
  RemoveF10Trap();
  StopSampling();
  pc::Exit(exitCode);
}

}  // namespace

void EndProgram() { EndWith(NormalExitCode); }

void IllegalFunctionCall() {
  if (CursorColumn() != 1) WriteLineEnd();
  WriteText("Illegal function call", Separator::None);
  EndWith(ErrorExitCode);
}

}  // namespace stickmon
