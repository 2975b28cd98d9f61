// SPDX-License-Identifier: GPL-2.0-or-later
#include "stickmon/startup.h"

#include "stickmon/sampling.h"
#include "stickmon/screen.h"
#include "stickmon/trap.h"

namespace stickmon {

// Run this before either hook is installed: the resets drop saved vectors without restoring them.
void StartRuntime() {
  StartTrap();
  StartSampling();
  StartScreen();
}

}  // namespace stickmon
