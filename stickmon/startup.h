// SPDX-License-Identifier: GPL-2.0-or-later
// The start-up of the monitor's runtime, before its first step: every piece
// of state set to its starting value, the start-up video mode recorded, the
// screen cleared and the text cursor hidden.
#ifndef STICKMON_STARTUP_H
#define STICKMON_STARTUP_H

namespace stickmon {

void StartRuntime();

}  // namespace stickmon

#endif
