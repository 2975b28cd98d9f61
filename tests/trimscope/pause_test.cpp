// SPDX-License-Identifier: GPL-2.0-or-later
// The console's busy-wait pause, calibrated against the timer tick, on
// machines of different speeds.  A faster processor makes more passes of
// the loop fit into a tick; here the tick count that the BIOS keeps is made
// to advance only on every k-th timer interrupt, which gives the program
// k times as many passes per tick, just as a k times faster machine would.
#include <gtest/gtest.h>

#include <memory>

#include "emu/bios_data.h"
#include "emu/machine.h"
#include "tests/support/program_pc.h"
#include "trimscope/console.h"

namespace {

using namespace ::trimscope;

struct Measured {
  uint32_t passesPerTick;
  emu::TimeNs zeroNs;
  emu::TimeNs secondNs;
};
Measured Result;

void PauseProbe() {
  ConsoleStart();
  Result.passesPerTick = CalibratedPassesPerTick();
  emu::TimeNs startNs = emu::CurrentMachine->NowNs();
  Pause(0);
  Result.zeroNs = emu::CurrentMachine->NowNs() - startNs;
  startNs = emu::CurrentMachine->NowNs();
  Pause(1000);
  Result.secondNs = emu::CurrentMachine->NowNs() - startNs;
  ExitProgram(0);
}

// Lets the BIOS tick handler count only every k-th timer interrupt.
void SlowTickCount(emu::Machine& machine, int k) {
  if (k == 1) return;
  constexpr uint8_t TickVector = 0x08;
  const pc::FarAddress bios = machine.PeekVector(TickVector);
  auto interrupts = std::make_shared<int>(0);
  auto self = std::make_shared<pc::FarAddress>(0);
  auto setVector = [&machine](pc::FarAddress address) {
    machine.PokeWord(0, TickVector * 4, pc::OffsetOf(address));
    machine.PokeWord(0, TickVector * 4 + 2, pc::SegmentOf(address));
  };
  *self = machine.InstallBiosVector(
      TickVector, [&machine, bios, interrupts, self, setVector, k](pc::Registers& registers) {
        setVector(bios);
        machine.CallVector(TickVector, registers);
        setVector(*self);
        if (++*interrupts % k == 0) return;
        const uint32_t ticks =
            (static_cast<uint32_t>(machine.PeekWord(emu::bda::Segment, emu::bda::TickCount + 2))
             << 16) |
            machine.PeekWord(emu::bda::Segment, emu::bda::TickCount);
        machine.PokeWord(emu::bda::Segment, emu::bda::TickCount, static_cast<uint16_t>(ticks - 1));
        machine.PokeWord(emu::bda::Segment, emu::bda::TickCount + 2,
                         static_cast<uint16_t>((ticks - 1) >> 16));
      });
}

TEST(TrimscopePause, LastsAsLongOnAMachineWhoseCountOutgrows16Bits) {
  for (int k : {1, 2, 5}) {
    SCOPED_TRACE(k);
    harness::ProgramPc pc("trimscope", "vga", 3);
    ASSERT_TRUE(pc.prepared);
    SlowTickCount(pc.machine, k);
    Result = Measured{};
    ASSERT_EQ(pc.Run(PauseProbe, 60 * emu::NsPerSecond).exitCode, 0);
    if (k > 1) {
      EXPECT_GT(Result.passesPerTick, 65535u);
    }
    // The loop's passes cost the same virtual time whatever k is, so the
    // pause takes k times as long here as 1000 ms of the faster machine.
    const double fasterMachineMs = static_cast<double>(Result.secondNs) / emu::NsPerMs / k;
    EXPECT_GT(fasterMachineMs, 985.0);
    EXPECT_LT(fasterMachineMs, 1010.0);
    EXPECT_LT(Result.zeroNs, 10 * emu::NsPerUs);
  }
}

}  // namespace
