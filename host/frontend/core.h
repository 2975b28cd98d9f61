// SPDX-License-Identifier: GPL-2.0-or-later
// The front-end core: everything a front end does that does not depend on
// its platform.  At every Sync it takes the platform's input into the PC's
// keyboard and game port, moves the sticks, sets the speaker and, no more
// often than the platform's cadence, looks at the screen and has the
// platform draw it when it changed.
#pragma once

#include <memory>
#include <string>

#include "host/frontend/frontend.h"
#include "host/frontend/platform.h"
#include "host/frontend/run_recorder.h"
#include "host/frontend/sound.h"
#include "host/frontend/sticks.h"

namespace host {

struct CoreSettings {
  // Named in the host's lines.
  std::string programName;
  // The host keys may move joystick A (not when the run has no sticks).
  bool keysDriveA = true;
  bool muted = false;
  // Writes down what the person does, when given; it must outlive the core.
  RunRecorder* recorder = nullptr;
};

// sound may be null (no audio device).
std::unique_ptr<FrontEnd> MakeFrontEnd(std::unique_ptr<Platform> platform,
                                       std::unique_ptr<StickDriver> sticks,
                                       std::unique_ptr<Sound> sound, CoreSettings settings = {});

}  // namespace host
