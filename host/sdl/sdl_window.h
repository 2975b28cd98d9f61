// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated monitor in an SDL window, the host keyboard as the PC
// keyboard and the mouse over the picture.  Closing the window leaves
// through the host.
#pragma once

#include <memory>
#include <string>

#include "host/frontend/pixel_screen.h"

namespace host {

// Opens SDL video and a hidden window titled programName, shown at the first
// picture and sized to it.  nullptr with a one-line error when the display
// named by the environment cannot be had.
std::unique_ptr<PixelScreen> OpenSdlWindow(const std::string& programName, std::string& error);

}  // namespace host
