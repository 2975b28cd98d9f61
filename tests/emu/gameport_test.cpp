// SPDX-License-Identifier: GPL-2.0-or-later
// The game port as a program sees it through the seam: one-shot timing in
// polls, unplugged sticks, the port's absent and all-zeros states, the
// active-low buttons, lines that drop between polls, presses seen by reads,
// and the position taken at the firing write.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/emu/core_fixture.h"

namespace emu {
namespace {

using harness::TestPc;

// Fires the one-shots and reads the port back to back, interrupts off, as a
// timing loop does.  reads[k - 1] is read number k.
std::vector<uint8_t> ReadsAfterFiring(int count) {
  std::vector<uint8_t> reads;
  reads.reserve(static_cast<size_t>(count));
  pc::DisableInterrupts();
  pc::PortOut(GamePortAddress, 0);
  for (int read = 0; read < count; ++read) reads.push_back(pc::PortIn(GamePortAddress));
  pc::EnableInterrupts();
  return reads;
}

TEST(GamePort, AxisLineDropsOnThePollItsPositionNames) {
  struct Case {
    Stick stick;
    int axis;
    uint32_t polls;
  };
  const Case cases[] = {
      {Stick::A, 0, 0},     {Stick::A, 0, 1},   {Stick::A, 0, 2},     {Stick::A, 0, 115},
      {Stick::A, 0, 65535}, {Stick::A, 1, 115}, {Stick::B, 0, 2},     {Stick::B, 1, 115},
      {Stick::B, 1, 65535}, {Stick::A, 1, 1},   {Stick::B, 0, 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stick " << static_cast<int>(c.stick) << " axis " << c.axis
                                      << " polls " << c.polls);
    TestPc pc;
    pc.machine.GamePort().SetAxisPolls(c.stick, c.axis, c.polls, PortReadCostNs);
    const uint8_t line = static_cast<uint8_t>(1u << (static_cast<int>(c.stick) * 2 + c.axis));
    const int lastHigh = c.polls <= 1 ? 0 : static_cast<int>(c.polls) - 1;
    const std::vector<uint8_t> reads = ReadsAfterFiring(lastHigh + 3);
    for (int read = 1; read <= lastHigh; ++read) {
      if (!(reads[read - 1] & line)) {
        ADD_FAILURE() << "line low on read " << read;
        break;
      }
    }
    for (int read = lastHigh + 1; read <= lastHigh + 3; ++read) {
      EXPECT_FALSE(reads[read - 1] & line) << "line high on read " << read;
    }
  }
}

// Places the four lines (A X, A Y, B X, B Y) in polls.
void PlaceLines(GamePort& port, const std::array<uint32_t, 4>& polls) {
  for (int line = 0; line < 4; ++line) {
    port.SetAxisPolls(line < 2 ? Stick::A : Stick::B, line % 2, polls[line], PortReadCostNs);
  }
}

// Four lines dropping on polls of their own, two of them together: each
// read shows every line that has dropped by then, and no other.
TEST(GamePort, LinesDropOneAfterAnotherInOneTimingLoop) {
  struct Case {
    const char* name;
    bool stickBPlugged;
    std::vector<uint8_t> reads;  // from read 1 on
  };
  const Case cases[] = {
      {"both sticks",
       true,
       {0xFF, 0xFF, 0xFE, 0xFE, 0xFE, 0xFE, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF0, 0xF0}},
      {"stick B unplugged",
       false,
       {0xFF, 0xFF, 0xFE, 0xFE, 0xFE, 0xFE, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPc pc;
    GamePort& port = pc.machine.GamePort();
    PlaceLines(port, {3, 7, 7, 12});
    port.SetPlugged(Stick::B, c.stickBPlugged);
    EXPECT_EQ(ReadsAfterFiring(static_cast<int>(c.reads.size())), c.reads);
  }
}

// Returns the read on which joystick A's X line is first found low.
int DropRead(int limit) {
  const std::vector<uint8_t> reads = ReadsAfterFiring(limit);
  for (int read = 1; read <= limit; ++read) {
    if (!(reads[read - 1] & 0x01)) return read;
  }
  return 0;
}

TEST(GamePort, FractionOfTheTravelGivesTheRealStickTiming) {
  // 24.2 us + fraction x 1100 us; read k comes k x 5 us after the write.
  struct Case {
    double fraction;
    int dropRead;
  };
  const Case cases[] = {
      {0.0, 5},    // 24.2 us
      {0.07, 21},  // 101.2 us
      {0.5, 115},  // 574.2 us, the centre
      {1.0, 225},  // 1124.2 us
      {1.5, 335},  // a 150 kOhm stick: 1674.2 us
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    TestPc pc;
    pc.machine.GamePort().SetAxisFraction(Stick::A, 0, c.fraction);
    EXPECT_EQ(DropRead(400), c.dropRead);
  }
  TestPc pc;
  EXPECT_EQ(DropRead(400), 115) << "sticks start centred";
}

TEST(GamePort, UnpluggedStickNeverDropsAndItsButtonsReadUp) {
  TestPc pc;
  GamePort& port = pc.machine.GamePort();
  port.SetAxisPolls(Stick::A, 0, 10, PortReadCostNs);
  port.SetAxisPolls(Stick::A, 1, 10, PortReadCostNs);
  port.SetButton(Stick::B, 0, true);
  port.SetButton(Stick::B, 1, true);
  port.SetPlugged(Stick::B, false);
  // Far beyond the longest one-shot of a real stick.
  const std::vector<uint8_t> reads = ReadsAfterFiring(65535);
  for (uint8_t value : reads) ASSERT_EQ(value & 0x0C, 0x0C);
  // One idle two-axis stick, the other not there.
  EXPECT_EQ(reads.back(), 0xFC);

  port.SetPlugged(Stick::B, true);
  EXPECT_EQ(pc::PortIn(GamePortAddress) & 0xC0, 0x00) << "B's held buttons show again";
}

TEST(GamePort, PortStatesAbsentAndZeros) {
  struct Case {
    PortState state;
    uint8_t reads;
  };
  for (const Case& c : {Case{PortState::Absent, 0xFF}, Case{PortState::Zeros, 0x00}}) {
    SCOPED_TRACE(static_cast<int>(c.state));
    TestPc pc;
    pc.machine.GamePort().SetButton(Stick::A, 0, true);
    pc.machine.GamePort().SetPortState(c.state);
    for (uint8_t value : ReadsAfterFiring(300)) ASSERT_EQ(value, c.reads);
    pc.machine.GamePort().SetPortState(PortState::Present);
    EXPECT_EQ(pc::PortIn(GamePortAddress) & 0xF0, 0xE0);
  }
}

TEST(GamePort, ButtonsAreActiveLowInBits4To7) {
  struct Case {
    Stick stick;
    int button;
    uint8_t bit;
  };
  const Case cases[] = {
      {Stick::A, 0, 0x10}, {Stick::A, 1, 0x20}, {Stick::B, 0, 0x40}, {Stick::B, 1, 0x80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    TestPc pc;
    EXPECT_EQ(pc::PortIn(GamePortAddress) & 0xF0, 0xF0);
    pc.machine.GamePort().SetButton(c.stick, c.button, true);
    EXPECT_EQ(pc::PortIn(GamePortAddress) & 0xF0, 0xF0 & ~c.bit);
    pc.machine.GamePort().SetButton(c.stick, c.button, false);
    EXPECT_EQ(pc::PortIn(GamePortAddress) & 0xF0, 0xF0);
  }
}

TEST(GamePort, ChangesWhileAxesAreTimedShowOnTheNextRead) {
  struct Case {
    const char* name;
    void (*change)(GamePort&);
    uint8_t read;  // the value of the next read
  };
  const Case cases[] = {
      {"button A1 pressed", [](GamePort& port) { port.SetButton(Stick::A, 0, true); }, 0xE3},
      {"button B2 pressed", [](GamePort& port) { port.SetButton(Stick::B, 1, true); }, 0x73},
      {"stick B unplugged", [](GamePort& port) { port.SetPlugged(Stick::B, false); }, 0xFF},
      {"nothing answers", [](GamePort& port) { port.SetPortState(PortState::Absent); }, 0xFF},
      {"the port reads zeros", [](GamePort& port) { port.SetPortState(PortState::Zeros); }, 0x00},
      {"a new position waits for the next firing write",
       [](GamePort& port) { port.SetAxisPolls(Stick::B, 0, 500, PortReadCostNs); }, 0xF3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPc pc;
    GamePort& port = pc.machine.GamePort();
    // A's lines still high at read 10, B's already low.
    PlaceLines(port, {100, 200, 2, 3});
    pc::DisableInterrupts();
    pc::PortOut(GamePortAddress, 0);
    for (int read = 1; read < 10; ++read) pc::PortIn(GamePortAddress);
    ASSERT_EQ(pc::PortIn(GamePortAddress), 0xF3);
    c.change(port);
    EXPECT_EQ(pc::PortIn(GamePortAddress), c.read);
    pc::EnableInterrupts();
  }
}

// Between polls a program may spend its time on anything else: the next
// poll shows the line that dropped meanwhile, however the time went by.
TEST(GamePort, LineThatDropsBetweenPollsReadsLowAtTheNextPoll) {
  struct Case {
    const char* name;
    void (*spend)();  // at least 600 us
  };
  const Case cases[] = {
      {"memory reads",
       [] {
         for (int read = 0; read < 600; ++read) pc::ReadByte(0x40, 0x10);
       }},
      {"interrupt flag changes",
       [] {
         for (int change = 0; change < 600; ++change) {
           pc::EnableInterrupts();
           pc::DisableInterrupts();
         }
       }},
      {"a BIOS service",
       [] {
         for (int call = 0; call < 30; ++call) {
           pc::Registers registers{};
           registers.ax = 0x0F00;  // video mode query
           pc::Interrupt(0x10, registers);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPc pc;
    GamePort& port = pc.machine.GamePort();
    port.SetAxisPolls(Stick::A, 0, 100, PortReadCostNs);
    port.SetAxisPolls(Stick::A, 1, 1000, PortReadCostNs);
    for (int axis = 0; axis < 2; ++axis) port.SetAxisPolls(Stick::B, axis, 1000, PortReadCostNs);
    pc::DisableInterrupts();
    pc::PortOut(GamePortAddress, 0);
    EXPECT_EQ(pc::PortIn(GamePortAddress), 0xFF);
    c.spend();
    EXPECT_EQ(pc::PortIn(GamePortAddress), 0xFE);
    pc::EnableInterrupts();
  }
}

// A press counts as seen once a read has shown it, not at a firing write.
TEST(GamePort, PressIsSeenByTheFirstReadThatShowsIt) {
  TestPc pc;
  GamePort& port = pc.machine.GamePort();
  port.SetButton(Stick::A, 0, true);
  pc::PortOut(GamePortAddress, 0);
  EXPECT_FALSE(port.PressSeen(Stick::A, 0));
  EXPECT_EQ(pc::PortIn(GamePortAddress) & 0x10, 0);
  EXPECT_TRUE(port.PressSeen(Stick::A, 0));
  EXPECT_FALSE(port.PressSeen(Stick::A, 1));

  // Pressed again after letting go: unseen until the next read.
  port.SetButton(Stick::A, 0, false);
  pc::PortIn(GamePortAddress);
  port.SetButton(Stick::A, 0, true);
  pc::PortOut(GamePortAddress, 0);
  EXPECT_FALSE(port.PressSeen(Stick::A, 0));
  pc::PortIn(GamePortAddress);
  EXPECT_TRUE(port.PressSeen(Stick::A, 0));
}

TEST(GamePort, PositionIsTakenAtTheFiringWrite) {
  TestPc pc;
  GamePort& port = pc.machine.GamePort();
  port.SetAxisPolls(Stick::A, 0, 100, PortReadCostNs);
  pc::DisableInterrupts();
  pc::PortOut(GamePortAddress, 0);
  int count = 0;
  for (int read = 1; read <= 1000; ++read) {
    if (read == 10) port.SetAxisPolls(Stick::A, 0, 500, PortReadCostNs);
    if (read == 20) port.SetAxisPolls(Stick::A, 0, 30, PortReadCostNs);
    if (!(pc::PortIn(GamePortAddress) & 0x01)) {
      count = read;
      break;
    }
  }
  EXPECT_EQ(count, 100);

  // The next firing write takes the new position.
  count = 0;
  pc::PortOut(GamePortAddress, 0);
  for (int read = 1; read <= 1000 && count == 0; ++read) {
    if (!(pc::PortIn(GamePortAddress) & 0x01)) count = read;
  }
  pc::EnableInterrupts();
  EXPECT_EQ(count, 30);
}

}  // namespace
}  // namespace emu
