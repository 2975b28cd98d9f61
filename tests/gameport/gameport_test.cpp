// SPDX-License-Identifier: GPL-2.0-or-later
// The game-port reader against the emulated adapter: counts, time-outs,
// the wait for idle, the order of the stores and the interrupt flag.
#include "gameport/gameport.h"

#include <gtest/gtest.h>

#include <vector>

#include "emu/machine.h"
#include "tests/support/program_pc.h"

namespace {

using namespace ::trimscope;

constexpr emu::TimeNs PollNs = emu::PortReadCostNs;

// The reader's procedures called one at a time, each run as a program.
class GamePortTest : public ::testing::Test {
 protected:
  void SetPolls(emu::Stick stick, int axis, uint32_t polls) {
    machine_.GamePort().SetAxisPolls(stick, axis, polls, PollNs);
  }
  void Read(int16_t& ax, int16_t& ay, int16_t& bx, int16_t& by) {
    pc_.Call([&] { ReadSticks(ax, ay, bx, by); });
  }

  harness::ProgramPc pc_{"gameport"};
  emu::Machine& machine_ = pc_.machine;
};

TEST_F(GamePortTest, CountsPollsUpToTheReadThatFindsTheLineLow) {
  struct Case {
    uint32_t polls;
    int16_t count;
  };
  // 0 and 1: the line is already low on the first read after the firing
  // write.  65535 polls: it drops on the last read the loop makes.
  const Case cases[] = {{0, 1},     {1, 1},         {2, 2},          {117, 117},  {399, 399},
                        {400, 400}, {32767, 32767}, {32768, -32768}, {65534, -2}, {65535, -1}};
  for (const Case& c : cases) {
    SetPolls(emu::Stick::A, 0, c.polls);
    SetPolls(emu::Stick::A, 1, 3);
    SetPolls(emu::Stick::B, 0, 5);
    SetPolls(emu::Stick::B, 1, 7);
    int16_t ax = 0, ay = 0, bx = 0, by = 0;
    Read(ax, ay, bx, by);
    EXPECT_EQ(ax, c.count) << c.polls << " polls";
    EXPECT_EQ(ay, 3);
    EXPECT_EQ(bx, 5);
    EXPECT_EQ(by, 7);
  }
}

TEST_F(GamePortTest, ALineThatNeverDropsTimesOutAtMinusOne) {
  machine_.GamePort().SetPlugged(emu::Stick::B, false);
  SetPolls(emu::Stick::A, 0, 70000);
  SetPolls(emu::Stick::A, 1, 20);
  int16_t ax = 0, ay = 0, bx = 0, by = 0;
  Read(ax, ay, bx, by);
  EXPECT_EQ(ax, -1);
  EXPECT_EQ(ay, 20);
  EXPECT_EQ(bx, -1);
  EXPECT_EQ(by, -1);
}

TEST_F(GamePortTest, WaitForIdleRunsOutThenFiresAndTimesAnyway) {
  // Nothing answers: every read is 0xFF.  Each axis waits its full 65535
  // polls, makes its firing write all the same, and times out.
  machine_.GamePort().SetPortState(emu::PortState::Absent);
  SetPolls(emu::Stick::A, 0, 10);
  const emu::TimeNs startNs = machine_.NowNs();
  int16_t ax = 0, ay = 0, bx = 0, by = 0;
  Read(ax, ay, bx, by);
  const emu::TimeNs elapsedNs = machine_.NowNs() - startNs;
  EXPECT_EQ(ax, -1);
  EXPECT_EQ(ay, -1);
  EXPECT_EQ(bx, -1);
  EXPECT_EQ(by, -1);
  // The firing write took the stick's position although nothing answered.
  EXPECT_EQ(machine_.GamePort().RunningDurationNs(0), 10 * PollNs - PollNs / 2);
  const emu::TimeNs loopsNs = 4 * 2 * 65535 * PollNs;
  EXPECT_GE(elapsedNs, loopsNs);
  EXPECT_LT(elapsedNs, loopsNs + 100 * emu::NsPerMs);
}

TEST_F(GamePortTest, EachAxisWaitsForItsLineToDropBeforeItsOwnFiringWrite) {
  // A X's firing write also starts A Y's long one-shot; A Y must wait for it
  // to run out, or its count would be short.
  SetPolls(emu::Stick::A, 0, 2);
  SetPolls(emu::Stick::A, 1, 300);
  int16_t ax = 0, ay = 0, bx = 0, by = 0;
  Read(ax, ay, bx, by);
  EXPECT_EQ(ax, 2);
  EXPECT_EQ(ay, 300);
}

TEST_F(GamePortTest, TheLaterStoreWinsWhenOneVariableIsPassedTwice) {
  SetPolls(emu::Stick::A, 0, 11);
  SetPolls(emu::Stick::A, 1, 22);
  SetPolls(emu::Stick::B, 0, 33);
  SetPolls(emu::Stick::B, 1, 44);
  int16_t a = 0, scratch = 0;
  pc_.Call([&] { ReadSticks(a, a, scratch, scratch); });
  EXPECT_EQ(a, 22);
  EXPECT_EQ(scratch, 44);
}

TEST_F(GamePortTest, InterruptsAreOffOnlyWhileAnAxisIsTimed) {
  // A X is short; A Y's one-shot, fired by A X's write, runs 1000 polls, so
  // A Y first waits about 5 ms with interrupts on, then is timed for 5 ms
  // with them off.
  SetPolls(emu::Stick::A, 0, 2);
  SetPolls(emu::Stick::A, 1, 1000);
  SetPolls(emu::Stick::B, 0, 2);
  SetPolls(emu::Stick::B, 1, 2);
  const emu::TimeNs startNs = machine_.NowNs();
  std::vector<bool> enabled;
  for (emu::TimeNs at : {2500 * emu::NsPerUs, 7500 * emu::NsPerUs}) {
    machine_.ScheduleAt(startNs + at, [&] { enabled.push_back(machine_.InterruptsEnabled()); });
  }
  int16_t ax = 0, ay = 0, bx = 0, by = 0;
  Read(ax, ay, bx, by);
  EXPECT_EQ(ay, 1000);
  ASSERT_EQ(enabled.size(), 2u);
  EXPECT_TRUE(enabled[0]) << "during the wait for idle";
  EXPECT_FALSE(enabled[1]) << "during the timing loop";
  EXPECT_TRUE(machine_.InterruptsEnabled()) << "after the reading";
}

TEST_F(GamePortTest, ButtonsReadTheirOwnLinesActiveLow) {
  struct Case {
    bool a1, a2, b1, b2;
  };
  const Case cases[] = {{false, false, false, false},
                        {true, false, false, false},
                        {false, true, false, false},
                        {true, true, false, false},
                        {false, false, true, true}};
  for (const Case& c : cases) {
    machine_.GamePort().SetButton(emu::Stick::A, 0, c.a1);
    machine_.GamePort().SetButton(emu::Stick::A, 1, c.a2);
    machine_.GamePort().SetButton(emu::Stick::B, 0, c.b1);
    machine_.GamePort().SetButton(emu::Stick::B, 1, c.b2);
    EXPECT_EQ(pc_.Call(Button1Down), c.a1);
    EXPECT_EQ(pc_.Call(Button2Down), c.a2);
  }
  machine_.GamePort().SetPortState(emu::PortState::Absent);
  EXPECT_FALSE(pc_.Call(Button1Down));
  EXPECT_FALSE(pc_.Call(Button2Down));
  machine_.GamePort().SetPortState(emu::PortState::Zeros);
  EXPECT_TRUE(pc_.Call(Button1Down));
  EXPECT_TRUE(pc_.Call(Button2Down));
}

}  // namespace
