// SPDX-License-Identifier: GPL-2.0-or-later
// STICKMON.COM: the joystick monitor on a real PC.
#include "stickmon/stickmon.h"

extern "C" void ProgramMain() { stickmon::StickmonMain(); }
