// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker tone through timer channel 2 (ports 0x42, 0x43 and 0x61).
#ifndef TRIMSCOPE_TONE_H
#define TRIMSCOPE_TONE_H

#include <stdint.h>

namespace trimscope {

// Sounds hertz until ToneOff; below 19 Hz, whose divisor would not fit in 16
// bits, nothing changes.
void ToneOn(uint16_t hertz);
void ToneOff();

}  // namespace trimscope

#endif
