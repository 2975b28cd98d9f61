// SPDX-License-Identifier: GPL-2.0-or-later
// Stick and trigger sampling against the emulated game port: the values a
// sample gives for lines that drop on given polls, the fixed window of 257
// polls with interrupts held off, and the trigger table.
#include "stickmon/sampling.h"

#include <gtest/gtest.h>

#include <vector>

#include "emu/machine.h"
#include "emu/timer.h"
#include "tests/support/program_pc.h"

namespace {

using namespace ::stickmon;

constexpr int Kept = -1;
// A one-shot that outlasts every window.
constexpr uint32_t NeverDrops = 1000;

struct Line {
  emu::Stick stick;
  int axis;
};
constexpr Line Lines[4] = {
    {emu::Stick::A, 0}, {emu::Stick::A, 1}, {emu::Stick::B, 0}, {emu::Stick::B, 1}};

// The sampling procedures called one at a time, each run as a program.
class Sampling : public ::testing::Test {
 protected:
  Sampling() { pc.Call(StartSampling); }

  int16_t Stick(int16_t which) {
    return pc.Call([which] { return StickValue(which); });
  }
  int16_t Trigger(int16_t which) {
    return pc.Call([which] { return TriggerValue(which); });
  }
  void Enable() { pc.Call(EnableTriggers); }

  // Each line drops on this poll of a back-to-back loop after the firing write.
  void DropAt(const uint32_t (&polls)[4]) {
    for (int line = 0; line < 4; ++line) {
      machine.GamePort().SetAxisPolls(Lines[line].stick, Lines[line].axis, polls[line],
                                      emu::PortReadCostNs);
    }
  }
  std::vector<int16_t> Values() {
    std::vector<int16_t> values{Stick(0)};
    for (int16_t which = 1; which < 4; ++which) values.push_back(Stick(which));
    return values;
  }
  // The firing write comes right after interrupts are disabled, with no wait.
  emu::TimeNs FiringTimeOfNextSample() const {
    return machine.NowNs() + emu::FlagChangeCostNs + emu::PortWriteCostNs;
  }
  // Midway through the bus cycle of poll k, before its read.
  static emu::TimeNs BeforePoll(emu::TimeNs firedNs, int poll) {
    return firedNs + static_cast<emu::TimeNs>(poll) * emu::PortReadCostNs - emu::PortReadCostNs / 2;
  }

  // The trigger states now, in the order of TriggerCases.
  std::vector<int16_t> CurrentStates();

  harness::ProgramPc pc{"stickmon"};
  emu::Machine& machine = pc.machine;
};

TEST_F(Sampling, ValuesCountPollsPlusEarlierChanges) {
  struct Case {
    const char* name;
    uint32_t dropPolls[4];
    int expected[4];  // Kept: the value of the sample before
  };
  const Case cases[] = {
      {"one after another", {5, 6, 7, 8}, {4, 6, 8, 10}},
      {"two together, a third later, a fourth never", {10, 10, 20, NeverDrops}, {9, 9, 20, Kept}},
      {"B-Y first, A-X last", {9, 3, NeverDrops, 3}, {9, 2, Kept, 2}},
      {"low on the first poll", {1, 2, 3, 4}, {0, 2, 4, 6}},
      {"all together on the first poll", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"poll 256 still counts, poll 257 does not",
       {256, SampleWindow, NeverDrops, NeverDrops},
       {255, Kept, Kept, Kept}},
      {"nothing drops", {NeverDrops, NeverDrops, NeverDrops, NeverDrops}, {Kept, Kept, Kept, Kept}},
  };
  const uint32_t before[4] = {100, 101, 102, 103};
  const int beforeValues[4] = {99, 101, 103, 105};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropAt(before);
    ASSERT_EQ(Values(), (std::vector<int16_t>{99, 101, 103, 105}));
    DropAt(c.dropPolls);
    std::vector<int16_t> expected;
    for (int line = 0; line < 4; ++line) {
      expected.push_back(
          static_cast<int16_t>(c.expected[line] == Kept ? beforeValues[line] : c.expected[line]));
    }
    EXPECT_EQ(Values(), expected);
  }
}

TEST_F(Sampling, StoredValuesStartAtZeroAndNeedNoPortAccess) {
  for (int16_t which = 1; which < 4; ++which) EXPECT_EQ(Stick(which), 0);
  DropAt({20, 30, 40, 50});
  Stick(0);
  DropAt({5, 5, 5, 5});
  const emu::TimeNs before = machine.NowNs();
  EXPECT_EQ(Stick(1), 30);
  EXPECT_EQ(Stick(2), 41);
  EXPECT_EQ(Stick(3), 52);
  EXPECT_EQ(machine.NowNs(), before) << "no port access, no time spent";
}

TEST_F(Sampling, UnpluggedStickAndMissingAdapterKeepTheValues) {
  DropAt({20, 30, 40, 50});
  EXPECT_EQ(Values(), (std::vector<int16_t>{19, 30, 41, 52}));
  machine.GamePort().SetPlugged(emu::Stick::B, false);
  DropAt({60, 70, 40, 50});
  EXPECT_EQ(Values(), (std::vector<int16_t>{59, 70, 41, 52}));
  machine.GamePort().SetPortState(emu::PortState::Absent);
  EXPECT_EQ(Values(), (std::vector<int16_t>{59, 70, 41, 52}));
  // A port that reads all zeros: every line changes on the first poll.
  machine.GamePort().SetPortState(emu::PortState::Zeros);
  EXPECT_EQ(Values(), (std::vector<int16_t>{0, 0, 0, 0}));
}

TEST_F(Sampling, NoAdapterGivesZeroForEveryAxis) {
  machine.GamePort().SetPortState(emu::PortState::Absent);
  EXPECT_EQ(Values(), (std::vector<int16_t>{0, 0, 0, 0}));
}

TEST_F(Sampling, EverySampleMakes257PollsWithInterruptsOff) {
  for (const uint32_t drop : {1u, 100u, NeverDrops}) {
    SCOPED_TRACE(drop);
    DropAt({drop, drop, drop, drop});
    const emu::TimeNs fired = FiringTimeOfNextSample();
    std::vector<bool> enabledSeen;
    // From inside the firing write's bus cycle through the last poll.
    machine.ScheduleAt(fired - emu::PortWriteCostNs / 2,
                       [&] { enabledSeen.push_back(machine.InterruptsEnabled()); });
    for (int poll = 1; poll <= SampleWindow; ++poll) {
      machine.ScheduleAt(BeforePoll(fired, poll),
                         [&] { enabledSeen.push_back(machine.InterruptsEnabled()); });
    }
    const emu::TimeNs start = machine.NowNs();
    Stick(0);
    EXPECT_EQ(enabledSeen, std::vector<bool>(SampleWindow + 1, false));
    EXPECT_TRUE(machine.InterruptsEnabled());
    // CLI, the firing write, 257 polls, STI: nothing else.
    EXPECT_EQ(machine.NowNs() - start, 2 * emu::FlagChangeCostNs + emu::PortWriteCostNs +
                                           SampleWindow * emu::PortReadCostNs);
  }
}

TEST_F(Sampling, ALineTogglingOnEveryPollFillsEveryChangeRecord) {
  // A-X low while the adapter answers, every other line high; the adapter
  // answers on odd polls only, so A-X changes on each of polls 1 to 255, and
  // on poll 256 the port reads all zeros: the 256th change of the sample.
  machine.GamePort().SetAxisPolls(emu::Stick::A, 0, 0, emu::PortReadCostNs);
  for (int line = 1; line < 4; ++line) {
    machine.GamePort().SetAxisPolls(Lines[line].stick, Lines[line].axis, NeverDrops,
                                    emu::PortReadCostNs);
  }
  const emu::TimeNs fired = FiringTimeOfNextSample();
  for (int poll = 1; poll <= 256; ++poll) {
    const emu::PortState state = poll == 256     ? emu::PortState::Zeros
                                 : poll % 2 == 1 ? emu::PortState::Present
                                                 : emu::PortState::Absent;
    machine.ScheduleAt(BeforePoll(fired, poll),
                       [this, state] { machine.GamePort().SetPortState(state); });
  }
  // A-X's first change is the first of the sample; the others change on the
  // 256th record: (256 - 1) + (256 - 1) = 510, kept to 8 bits.
  EXPECT_EQ(Values(), (std::vector<int16_t>{0, 254, 254, 254}));
}

struct TriggerCase {
  int16_t currentArgument;
  emu::Stick stick;
  int button;
};
// Odd arguments: A button 1, B button 1, A button 2, B button 2.
constexpr TriggerCase TriggerCases[] = {
    {1, emu::Stick::A, 0}, {3, emu::Stick::B, 0}, {5, emu::Stick::A, 1}, {7, emu::Stick::B, 1}};

std::vector<int16_t> Sampling::CurrentStates() {
  std::vector<int16_t> states;
  for (const TriggerCase& c : TriggerCases) states.push_back(Trigger(c.currentArgument));
  return states;
}

TEST_F(Sampling, CurrentTriggerStateIsTheLineNow) {
  Enable();
  Enable();  // a second call changes nothing
  EXPECT_EQ(CurrentStates(), (std::vector<int16_t>{0, 0, 0, 0}));
  for (size_t i = 0; i < std::size(TriggerCases); ++i) {
    const TriggerCase& c = TriggerCases[i];
    SCOPED_TRACE(c.currentArgument);
    machine.GamePort().SetButton(c.stick, c.button, true);
    std::vector<int16_t> expected(4, 0);
    expected[i] = -1;
    EXPECT_EQ(CurrentStates(), expected);
    machine.GamePort().SetButton(c.stick, c.button, false);
    EXPECT_EQ(CurrentStates(), (std::vector<int16_t>{0, 0, 0, 0}));
  }
}

TEST_F(Sampling, PressesBetweenReadsAreLatchedAtTimerTicks) {
  Enable();
  const emu::TimeNs tickNs = emu::Timer::TickDueNs(1);
  // Time passes while the program runs, so that its tick hook can run.
  auto letTicksPass = [&](int ticks) {
    const emu::TimeNs end = machine.NowNs() + static_cast<emu::TimeNs>(ticks) * tickNs;
    pc.Call([&] {
      while (machine.NowNs() < end) machine.Spend(100 * emu::NsPerUs);
    });
  };
  for (size_t i = 0; i < std::size(TriggerCases); ++i) {
    const TriggerCase& c = TriggerCases[i];
    const auto latchedArgument = static_cast<int16_t>(c.currentArgument - 1);
    SCOPED_TRACE(latchedArgument);
    machine.GamePort().SetButton(c.stick, c.button, true);
    letTicksPass(2);
    machine.GamePort().SetButton(c.stick, c.button, false);
    // Reading the state now leaves the latch alone.
    EXPECT_EQ(Trigger(c.currentArgument), 0);
    for (const TriggerCase& other : TriggerCases) {
      const auto argument = static_cast<int16_t>(other.currentArgument - 1);
      EXPECT_EQ(Trigger(argument), argument == latchedArgument ? -1 : 0) << argument;
    }
    // Reading the latch cleared it.
    EXPECT_EQ(Trigger(latchedArgument), 0);
  }
  // A press that starts and ends between two ticks is never seen.
  letTicksPass(1);
  const emu::TimeNs nextTick = emu::Timer::TickDueNs(machine.NowNs() / tickNs + 1);
  machine.ScheduleAt(nextTick + emu::NsPerMs,
                     [&] { machine.GamePort().SetButton(emu::Stick::A, 0, true); });
  machine.ScheduleAt(nextTick + 2 * emu::NsPerMs,
                     [&] { machine.GamePort().SetButton(emu::Stick::A, 0, false); });
  letTicksPass(2);
  EXPECT_EQ(Trigger(0), 0);
}

TEST_F(Sampling, TriggersAreNotLatchedBeforeTriggerReadingIsOn) {
  machine.GamePort().SetButton(emu::Stick::B, 1, true);
  const emu::TimeNs end = machine.NowNs() + 3 * emu::Timer::TickDueNs(1);
  while (machine.NowNs() < end) machine.Spend(100 * emu::NsPerUs);
  machine.GamePort().SetButton(emu::Stick::B, 1, false);
  Enable();
  EXPECT_EQ(Trigger(6), 0);
}

}  // namespace
