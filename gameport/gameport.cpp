// SPDX-License-Identifier: GPL-2.0-or-later
#include "gameport/gameport.h"

#include "pc/pc.h"

namespace trimscope {

void TimeAxis(uint8_t mask, int16_t& destination) {
  // The one-shot started by an earlier firing write must run out first, or
  // this axis's count would start part-way through it.
  uint8_t value = 0;
  uint16_t idlePolls = PollLimit;
  do {
    value = pc::PortIn(GamePort);
    idlePolls = static_cast<uint16_t>(idlePolls - 1);
  } while ((value & mask) != 0 && idlePolls != 0);

  // No interrupt handler may stretch a poll while the count runs.
  pc::DisableInterrupts();
  pc::PortOut(GamePort, value);
  uint16_t counter = PollLimit;
  do {
    counter = static_cast<uint16_t>(counter - 1);
  } while ((pc::PortIn(GamePort) & mask) != 0 && counter != 0);
  pc::EnableInterrupts();

  destination = static_cast<int16_t>(static_cast<uint16_t>(PollLimit - counter));
}

void ReadSticks(int16_t& ax, int16_t& ay, int16_t& bx, int16_t& by) {
  TimeAxis(AxisAX, ax);
  TimeAxis(AxisAY, ay);
  TimeAxis(AxisBX, bx);
  TimeAxis(AxisBY, by);
}

bool Button1Down() { return (pc::PortIn(GamePort) & ButtonA1) == 0; }

bool Button2Down() { return (pc::PortIn(GamePort) & ButtonA2) == 0; }

}  // namespace trimscope
