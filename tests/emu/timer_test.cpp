// SPDX-License-Identifier: GPL-2.0-or-later
// The timer: tick times without drift, the BIOS tick count and INT 1Ch, the
// counters as a program reads them, and the speaker behind counter 2 and
// port 0x61 with the changes the tone log records.
#include <gtest/gtest.h>

#include <vector>

#include "tests/emu/core_fixture.h"

namespace emu {
namespace {

using harness::TestPc;

constexpr uint16_t PortB = 0x61;

// TickDueNs has to round the exact quotient down for the tick asked, not add up a rounded period.
// Tick 18 falls at 988657220.78 ns and is expected as 988657220, while 18 times 54925401 would
// give only 988657218.
TEST(Timer, TickTimesFollowTheExactRateWithoutDrift) {
  struct Case {
    uint64_t tick;
    TimeNs dueNs;
  };
  const Case cases[] = {
      {1, 54925401},  // 65536 / 1193182 s
      {2, 109850802},
      {18, 988657220},
      // 1193182 ticks take exactly 65536 s; a rounded period would be off.
      {1193182, 65536 * NsPerSecond},
      {1193182ull * 1000, 65536000 * NsPerSecond},
      // Far past where n x 65536 x 10^9 fits in 64 bits.
      {1193182ull * 100000, 6553600000 * NsPerSecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tick);
    EXPECT_EQ(Timer::TickDueNs(c.tick), c.dueNs);
  }
}

// Global because the handler is a plain function with no object to count in, so each case has to
// set it back to 0.
int userTicks = 0;
void CountUserTick() { ++userTicks; }

TEST(Timer, TickCountAndInt1CFollowVirtualTime) {
  // 1193182 / 65536 ticks a second, counted from time 0.
  struct Case {
    uint64_t seconds;
    uint64_t ticks;
  };
  // Only whole ticks count: 10 s hold 182.06 of them, so 182. The hour gives 65543, more than 16
  // bits hold, so the count must carry into its high word.
  const Case cases[] = {{1, 18}, {10, 182}, {60, 1092}, {3600, 65543}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    TestPc pc;
    userTicks = 0;
    // Hooked before any time passes, so that the handler sees tick 1 too and its count can equal
    // the BIOS's.
    pc::SetVector(Timer::UserTickVector, pc::HandlerAddress(&CountUserTick));
    pc.RunFor(c.seconds * NsPerSecond, 100 * NsPerUs);
    EXPECT_EQ(pc.TickCount(), c.ticks);
    EXPECT_EQ(static_cast<uint64_t>(userTicks), c.ticks);
    EXPECT_EQ(pc.machine.Timer().TicksRaised(), c.ticks);
  }
}

TEST(Timer, TickCountWrapsAtMidnight) {
  TestPc pc;
  // The two words make 0x001800AF, or 1573039, the last count of a day of 1573040 ticks. The next
  // tick must give 0 and not 0x001800B0.
  pc.machine.PokeWord(bda::Segment, bda::TickCount, 0x00AF);
  pc.machine.PokeWord(bda::Segment, bda::TickCount + 2, 0x0018);
  // The extra millisecond puts the clock just past tick 1, so one more period below reaches tick 2
  // and no further.
  pc.RunFor(Timer::TickDueNs(1) + NsPerMs);
  EXPECT_EQ(pc.TickCount(), 0u);
  EXPECT_EQ(pc.machine.Peek(bda::Segment, bda::MidnightFlag), 1);
  pc.RunFor(Timer::TickDueNs(1));
  EXPECT_EQ(pc.TickCount(), 1u);
}

// Latches a counter and reads it low byte first.
uint16_t LatchAndRead(uint8_t counter) {
  // The counter number goes in the top two bits, and zeros in the two bits below ask for a latch:
  // counter 2 gives 0x80.
  pc::PortOut(Timer::ControlPort, static_cast<uint8_t>(counter << 6));
  // The two reads are separate statements because C++ leaves the evaluation order of function
  // arguments open, and the first read must be the low byte.
  const uint8_t low = pc::PortIn(static_cast<uint16_t>(Timer::Counter0Port + counter));
  const uint8_t high = pc::PortIn(static_cast<uint16_t>(Timer::Counter0Port + counter));
  return pc::MakeWord(high, low);
}

TEST(Timer, CountersCountDownAtTheInputRate) {
  struct Case {
    const char* name;
    uint8_t counter;
    uint8_t control;  // 0 for counter 0, which keeps the BIOS's mode 3
    uint16_t divisor;
    uint32_t perStep;  // counts per input cycle
  };
  const Case cases[] = {
      {"counter 0, mode 3", 0, 0, 0, 2},
      {"counter 2, mode 2", 2, 0xB4, 50000, 1},
      {"counter 2, mode 3", 2, 0xB6, 50000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPc pc;
    pc::DisableInterrupts();
    // A control of 0 is no mode to set: sent to the port it would latch counter 0.
    if (c.control != 0) {
      // 0xB4 and 0xB6 select counter 2 in modes 2 and 3, with the divisor sent low byte first.
      pc::PortOut(Timer::ControlPort, c.control);
      pc::PortOut(Timer::Counter2Port, pc::LowByte(c.divisor));
      pc::PortOut(Timer::Counter2Port, pc::HighByte(c.divisor));
      // Counter 2 counts only while its gate is on.
      pc::PortOut(PortB, Timer2Gate);
    }
    pc.RunFor(3 * NsPerMs);
    const TimeNs firstAt = pc.machine.NowNs();
    const uint16_t first = LatchAndRead(c.counter);
    // 1 ms is about 1193 input cycles, so the count should fall by about 1193 in mode 2 and 2386
    // in mode 3.
    pc.RunFor(1 * NsPerMs);
    const TimeNs secondAt = pc.machine.NowNs();
    const uint16_t second = LatchAndRead(c.counter);
    // Both within one half period: no reload between them.
    const double cycles = static_cast<double>(secondAt - firstAt) * 1193182.0 / 1e9;
    const double counted = static_cast<double>(static_cast<uint16_t>(first - second));
    // The tolerance is two input cycles: 2 counts in mode 2, 4 in mode 3.
    EXPECT_NEAR(counted, cycles * c.perStep, 2.0 * c.perStep);
    if (c.perStep == 2) {
      EXPECT_EQ(first % 2, 0) << "mode 3 counts by two";
    }
  }
}

TEST(Timer, LatchedValueHoldsUntilRead) {
  TestPc pc;
  pc::DisableInterrupts();
  pc.RunFor(2 * NsPerMs);
  pc::PortOut(Timer::ControlPort, 0x00);
  // The latch this call sends is ignored because the one above still waits, so live dates from
  // that earlier latch. Reading both bytes releases it for the next.
  const uint16_t live = LatchAndRead(0);
  pc::PortOut(Timer::ControlPort, 0x00);
  pc.RunFor(5 * NsPerMs);
  // A second latch while one waits keeps the first.
  pc::PortOut(Timer::ControlPort, 0x00);
  const uint8_t low = pc::PortIn(Timer::Counter0Port);
  const uint8_t high = pc::PortIn(Timer::Counter0Port);
  const uint16_t held = pc::MakeWord(high, low);
  // Both bytes of the held value have been read, so this call latches afresh.
  EXPECT_NE(held, LatchAndRead(0)) << "the counter went on after the latch";
  // 100 counts at two per cycle are about 42 us. A value latched after the 5 ms run would lie
  // about 11900 counts lower.
  EXPECT_LT(static_cast<uint16_t>(live - held), 100u) << "the latch was taken 5 ms too late";
}

struct ToneChange {
  TimeNs atNs;
  bool on;
  uint32_t hz;
  bool operator==(const ToneChange&) const = default;
};

TEST(Timer, SpeakerFollowsCounter2AndPortB) {
  TestPc pc;
  std::vector<ToneChange> log;
  pc.machine.Timer().onSpeakerChange = [&](TimeNs atNs, bool on, uint32_t hz) {
    log.push_back({atNs, on, hz});
  };
  Timer& timer = pc.machine.Timer();

  struct Step {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and act through the ports alone.
    void (*action)();
    bool on;
    uint32_t hz;
    bool logged;
  };
  // The steps share one machine and build on each other, so their order matters. The pitch is
  // 1193182 divided by the divisor, rounded down: 1193 gives 1000 Hz, 62798 gives 19 and 65536
  // gives 18.
  const Step steps[] = {
      {"divisor while silent",
       [] {
         pc::PortOut(Timer::ControlPort, 0xB6);
         pc::PortOut(Timer::Counter2Port, pc::LowByte(1193));
         pc::PortOut(Timer::Counter2Port, pc::HighByte(1193));
       },
       false, 0, false},
      {"gate alone", [] { pc::PortOut(PortB, 0x01); }, false, 0, false},
      {"gate and data", [] { pc::PortOut(PortB, 0x03); }, true, 1000, true},
      {"low byte of a new divisor",
       [] {
         // The old pitch must stay until the high byte completes the divisor; half a divisor is
         // neither heard nor logged.
         pc::PortOut(Timer::ControlPort, 0xB6);
         pc::PortOut(Timer::Counter2Port, pc::LowByte(62798));
       },
       true, 1000, false},
      {"its high byte", [] { pc::PortOut(Timer::Counter2Port, pc::HighByte(62798)); }, true, 19,
       true},
      {"the same divisor again is logged",
       [] {
         pc::PortOut(Timer::ControlPort, 0xB6);
         pc::PortOut(Timer::Counter2Port, pc::LowByte(62798));
         pc::PortOut(Timer::Counter2Port, pc::HighByte(62798));
       },
       true, 19, true},
      {"other bits of port B", [] { pc::PortOut(PortB, 0x33); }, true, 19, false},
      {"data off", [] { pc::PortOut(PortB, 0x31); }, false, 0, true},
      {"divisor 0 is 65536",
       [] {
         pc::PortOut(Timer::ControlPort, 0xB6);
         pc::PortOut(Timer::Counter2Port, 0);
         pc::PortOut(Timer::Counter2Port, 0);
       },
       false, 0, false},
      {"on at 18 Hz", [] { pc::PortOut(PortB, 0x03); }, true, 18, true},
      {"gate off", [] { pc::PortOut(PortB, 0x02); }, false, 0, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const size_t before = log.size();
    step.action();
    EXPECT_EQ(timer.SpeakerOn(), step.on);
    EXPECT_EQ(timer.SpeakerHz(), step.hz);
    // Stops the test on a mismatch, since log.back() below needs the new entry.
    ASSERT_EQ(log.size(), before + (step.logged ? 1 : 0));
    if (step.logged) {
      EXPECT_EQ(log.back(), (ToneChange{pc.machine.NowNs(), step.on, step.hz}));
    }
  }
}

TEST(Timer, PortBReadsBackWhatWasWritten) {
  TestPc pc;
  // Between them the values set all eight bits, not just the speaker's two, and 0x00 shows them
  // clear.
  for (uint8_t value : {0x00, 0x03, 0x4C, 0xF0, 0x30}) {
    pc::PortOut(PortB, value);
    EXPECT_EQ(pc::PortIn(PortB), value);
  }
}

}  // namespace
}  // namespace emu
