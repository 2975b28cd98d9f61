// SPDX-License-Identifier: GPL-2.0-or-later
// Port 61h, the system control port (the XT's 8255 port B): a latch of the
// last value written, which the timer reads back, and whose bits drive
// lines of the system board.
//
//   bit 0  gate of timer counter 2
//   bit 1  speaker data: the speaker follows counter 2 while bits 0 and 1 are set
//   bit 7  keyboard acknowledge: raised then lowered, it clears the keyboard's
//          output buffer (XT)
#pragma once

#include <cstdint>

namespace emu {

constexpr uint16_t SystemControlPort = 0x61;
constexpr uint8_t Timer2Gate = 0x01;
constexpr uint8_t SpeakerData = 0x02;
constexpr uint8_t KeyboardAcknowledge = 0x80;

}  // namespace emu
