// SPDX-License-Identifier: GPL-2.0-or-later
// The same moments on the emulated PC: the native executable run with a
// script that sets the sticks to the counts read in DOSBox, and a screenshot
// and a dump at each named moment.
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/dosbox/screen_picture.h"

namespace harness {

struct EmulatedShot {
  ColourPicture picture;
  nlohmann::json dump;
  CellGrid grid;
  // The cursor's cell (0-based) on a text screen, where DOSBox shows the
  // blinking hardware cursor; -1 on a graphics screen.
  int cursorRow = -1;
  int cursorColumn = -1;
  const emu::Font& Font() const;
};

struct EmulatedRun {
  int status = -1;
  std::string error;
  std::map<std::string, EmulatedShot> shots;
};

// Script lines `shot MS NAME` stand for a screenshot and a dump at MS,
// `shot end NAME` for the screen the program leaves when it ends, and
// `shots FROM TO STEP NAME` for shots NAME.0, NAME.1, ... from FROM to TO ms:
// the moments of a screen that changes by itself (a flashing marker, a
// latched button shown and cleared), of which a capture shows one.
// options: more command-line options, each with a space before it.
EmulatedRun RunEmulated(const std::string& executable, const std::string& machine,
                        const std::string& script, const std::filesystem::path& folder,
                        const std::string& options = "");

// The shot as DOSBox draws it for capture: DOSBox draws the 9-dot cells of
// a monochrome adapter's text 8 dots wide.
EmulatedShot AsCaptured(const EmulatedShot& shot, const std::filesystem::path& capture);

// The shot NAME, or the shots NAME.0, NAME.1, ...
std::vector<const EmulatedShot*> ShotsNamed(const EmulatedRun& run, const std::string& name);

// The DOSBox capture against the emulated shots of one moment: "" when every
// cell but the cursor's is equal in one of them, else what differs from the
// closest, named by scenario and machine.
std::string CompareScreens(const std::string& scenario, const std::string& machine,
                           const std::filesystem::path& capture, const EmulatedRun& run,
                           const std::string& name);

}  // namespace harness
