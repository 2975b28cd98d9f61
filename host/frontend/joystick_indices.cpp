// SPDX-License-Identifier: GPL-2.0-or-later
#include <string>

#include "host/frontend/frontend.h"

namespace host {

// Tests the first choice and then the second, so error names the first index out of range: with
// one device, 0 passes and 1 fails. Negative values pass.
bool JoystickIndicesFound(const JoystickChoice& choice, int devices, std::string& error) {
  for (const int wanted : {choice.first, choice.second}) {
    if (wanted >= devices) {
      error = "--joystick: no host joystick " + std::to_string(wanted) + " (" +
              std::to_string(devices) + " found; --list-joysticks names them)";
      return false;
    }
  }
  return true;
}

}  // namespace host
