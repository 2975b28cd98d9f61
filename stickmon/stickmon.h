// SPDX-License-Identifier: GPL-2.0-or-later
// The joystick monitor's entry: it ends through pc::Exit, never returns.
#ifndef STICKMON_STICKMON_H
#define STICKMON_STICKMON_H

namespace stickmon {

void StickmonMain();

}  // namespace stickmon

#endif
