// SPDX-License-Identifier: GPL-2.0-or-later
#include "trimscope/trimscope.h"

#include "trimscope/console.h"
#include "trimscope/graphics.h"
#include "trimscope/phases.h"

namespace trimscope {

namespace {

// The state that crosses phases: filled once by the adapter check, and the
// extents written by the sweep and read by the centering aid.
VideoConfig Config;
int16_t MaxX;
int16_t MaxY;

}  // namespace

void TrimscopeMain() {
  Config = VideoConfig{};
  MaxX = 0;
  MaxY = 0;
  GraphicsStart();
  ConsoleStart();
  CheckAdapter(Config);
  ShowIntro();
  TestButtons();
  SweepRange(Config, MaxX, MaxY);
  CenterStick(Config, MaxX, MaxY);
  ShowClosing();
  ExitProgram(0);
}

}  // namespace trimscope
