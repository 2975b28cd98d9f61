// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS timer-tick handler (INT 08h) and the user tick hook (INT 1Ch).
//
// INT 08h adds one to the tick count at 0040:006C; at 1800B0h ticks (24
// hours) the count goes back to 0 and 0040:0070 is set.  It then calls
// INT 1Ch, whose BIOS handler does nothing, and ends the interrupt at the
// PIC.  The count starts at 0: the program starts at midnight.
#include "emu/bios_data.h"
#include "emu/costs.h"
#include "emu/machine.h"
#include "emu/timer.h"

namespace emu {

void Timer::InstallBios() {
  machine_.PokeWord(bda::Segment, bda::TickCount, 0);
  machine_.PokeWord(bda::Segment, bda::TickCount + 2, 0);
  machine_.Poke(bda::Segment, bda::MidnightFlag, 0);
  machine_.InstallBiosVector(TickVector, [this](pc::Registers&) { TimerInterrupt(); });
  machine_.InstallBiosVector(UserTickVector,
                             [this](pc::Registers&) { machine_.Spend(InterruptCallCostNs); });
  machine_.ScheduleAt(TickDueNs(ticksRaised_ + 1), [this] { Tick(); });
}

void Timer::TimerInterrupt() {
  machine_.Spend(BiosServiceCostNs);
  uint32_t ticks =
      (static_cast<uint32_t>(machine_.PeekWord(bda::Segment, bda::TickCount + 2)) << 16) |
      machine_.PeekWord(bda::Segment, bda::TickCount);
  ++ticks;
  if (ticks >= bda::TicksPerDay) {
    ticks = 0;
    machine_.Poke(bda::Segment, bda::MidnightFlag, 1);
  }
  machine_.PokeWord(bda::Segment, bda::TickCount, static_cast<uint16_t>(ticks & 0xFFFF));
  machine_.PokeWord(bda::Segment, bda::TickCount + 2, static_cast<uint16_t>(ticks >> 16));
  pc::Registers registers{};
  machine_.CallVector(UserTickVector, registers);
  machine_.PortOut(PicCommandPort, PicEndOfInterrupt);
}

}  // namespace emu
