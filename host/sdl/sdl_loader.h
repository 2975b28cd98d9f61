// SPDX-License-Identifier: GPL-2.0-or-later
// Loads the SDL library (host/sdl/) when it is first needed.  It is looked
// for beside the executable, in the installed library folder, and where the
// build put it.
#pragma once

#include <string>

#include "host/sdl/sdl_library.h"

namespace host {

// The library, loaded once; nullptr with a one-line error when it cannot be.
const SdlLibrary* LoadSdl(std::string& error);

}  // namespace host
