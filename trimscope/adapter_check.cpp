// SPDX-License-Identifier: GPL-2.0-or-later
#include "trimscope/console.h"
#include "trimscope/graphics.h"
#include "trimscope/phases.h"

namespace trimscope {

namespace {

constexpr uint8_t RejectedExitCode = 1;

}  // namespace

void CheckAdapter(VideoConfig& config) {
  // The BIOS character service also draws on graphics screens, where the
  // later phases write their instructions.
  SetDirectScreenWrites(false);
  GetVideoConfig(config);
  if (config.AdapterKind == AdapterMono || config.AdapterKind == AdapterHercules) {
    WriteLine("Sorry, but you need a CGA, EGA, MCGA, or VGA graphics card to run Trimscope.");
    ExitProgram(RejectedExitCode);
  }
}

}  // namespace trimscope
