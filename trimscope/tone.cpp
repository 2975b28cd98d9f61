// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker tone through timer channel 2.
//
//   port 0x43, write: 0xB6 = channel 2, low then high byte, mode 3 (square
//                     wave), binary
//   port 0x42, write: the divisor of the 1193180 Hz timer clock, low byte
//                     then high byte
//   port 0x61: bit 0 gates channel 2, bit 1 drives the speaker from it
#include "trimscope/tone.h"

#include "pc/pc.h"

namespace trimscope {

namespace {

constexpr uint16_t TimerChannel2Port = 0x42;
constexpr uint16_t TimerControlPort = 0x43;
constexpr uint16_t SystemControlPort = 0x61;
constexpr uint8_t Channel2SquareWave = 0xB6;
constexpr uint8_t SpeakerBits = 0x03;
constexpr uint32_t TimerClockHz = 1193180;
// Below 19 Hz the divisor would not fit in 16 bits.
constexpr uint16_t LowestToneHz = 19;

}  // namespace

void ToneOn(uint16_t hertz) {
  if (hertz < LowestToneHz) return;
  const auto divisor = static_cast<uint16_t>(TimerClockHz / hertz);
  pc::PortOut(TimerControlPort, Channel2SquareWave);
  pc::PortOut(TimerChannel2Port, pc::LowByte(divisor));
  pc::PortOut(TimerChannel2Port, pc::HighByte(divisor));
  pc::PortOut(SystemControlPort, static_cast<uint8_t>(pc::PortIn(SystemControlPort) | SpeakerBits));
}

void ToneOff() {
  pc::PortOut(SystemControlPort,
              static_cast<uint8_t>(pc::PortIn(SystemControlPort) & ~SpeakerBits));
}

}  // namespace trimscope
