// SPDX-License-Identifier: GPL-2.0-or-later
// Paced runs with a front end: the steps that wait for the person or the
// next frame, where input enters the PC, and how far virtual time runs ahead
// of the wall clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "host/pacing/paced_steps.h"
#include "host/running/program_run.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t GamePort = 0x201;

void SpinForEver() {
  for (;;) pc::PortIn(GamePort);
}

void WaitForAKey() {
  pc::Registers registers{};
  pc::Interrupt(0x16, registers);
}

TEST(Pacing, TheNextStepIsAFrameAheadOfTheWakeAtAWholeMillisecondAfterTheStep) {
  struct Case {
    const char* what;
    emu::TimeNs originNs;
    emu::TimeNs stepNs;
    emu::TimeNs wokenNs;
    emu::TimeNs expectedNs;
  };
  constexpr emu::TimeNs Ms = emu::NsPerMs;
  const Case cases[] = {
      {"woken on time: a frame on, rounded up", 0, 17 * Ms, 17 * Ms, 34 * Ms},
      {"woken early by input", 0, 34 * Ms, 20 * Ms + 300, 37 * Ms},
      {"woken at once: never the same step again", 0, 34 * Ms, 10 * Ms, 35 * Ms},
      {"milliseconds count from the run's start", 250'000, 17 * Ms + 250'000, 17 * Ms,
       34 * Ms + 250'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NextPacedStepNs(c.originNs, c.stepNs, c.wokenNs), c.expectedNs);
  }
}

// A front end that only notes what the pacing asks of it, and reports input
// when told to.
class NotingFrontEnd final : public FrontEnd {
 public:
  struct Call {
    char kind;  // 'S'how, 'W'ait, 'y'nc
    emu::TimeNs virtualNs;
    bool input;
  };

  void Sync(emu::Machine& machine) override { calls.push_back({'y', machine.NowNs(), false}); }
  void Show(const emu::Machine& machine) override {
    calls.push_back({'S', machine.NowNs(), false});
    if (pacer != nullptr) {
      lead = std::max(lead, machine.NowNs() - pacer->VirtualAt(Clock::now()));
    }
    shownNs = machine.NowNs();
  }
  bool WaitForInput(Clock::time_point until) override {
    const bool input = inputAfter != Clock::time_point::max() && Clock::now() >= inputAfter;
    if (input) inputAfter = Clock::time_point::max();
    calls.push_back({'W', shownNs, input});
    if (!input) std::this_thread::sleep_until(until);
    return input;
  }
  bool QuitRequested() const override { return false; }
  void KeepLastScreen(emu::Machine&, int) override {}
  void Finish(emu::Machine&) override {}

  std::vector<Call> calls;
  const Pacer* pacer = nullptr;
  Clock::time_point inputAfter = Clock::time_point::max();
  emu::TimeNs lead = 0;
  emu::TimeNs shownNs = 0;
};

TEST(Pacing, StepsComeAFrameApartAtWholeMillisecondsAndInputIsTakenAsItComes) {
  constexpr emu::TimeNs RunNs = 300 * emu::NsPerMs;
  struct Program {
    const char* name;
    ProgramEntry entry;
  };
  for (const Program& program : {Program{"spins on the game port", &SpinForEver},
                                 Program{"waits for a key in the BIOS", &WaitForAKey}}) {
    SCOPED_TRACE(program.name);
    emu::Machine machine(*emu::FindMachineModel("vga"));
    NotingFrontEnd frontEnd;
    const emu::TimeNs startNs = machine.NowNs();
    Pacer pacer(startNs);
    frontEnd.pacer = &pacer;
    frontEnd.inputAfter = Clock::now() + std::chrono::milliseconds(100);
    SchedulePacing(machine, pacer, &frontEnd);
    const Clock::time_point wallStart = Clock::now();
    const emu::ProgramEnd outcome = RunEntry(machine, program.entry, startNs + RunNs);
    const auto wall = Clock::now() - wallStart;
    EXPECT_EQ(outcome.stopped, emu::StopReason::TimedOut);

    // Virtual time is held to the wall clock: a frame ahead at most.
    EXPECT_GE(wall, std::chrono::nanoseconds(RunNs - 2 * FrameNs));
    EXPECT_LE(frontEnd.lead, FrameNs + 2 * emu::NsPerMs);

    int syncs = 0;
    bool inputTaken = false;
    for (size_t i = 0; i < frontEnd.calls.size(); ++i) {
      const NotingFrontEnd::Call& call = frontEnd.calls[i];
      if (call.kind != 'y') continue;
      ++syncs;
      // Each step takes input at a whole millisecond of the run (a seam
      // call's cost past it at most), at the virtual time that it showed.
      EXPECT_LT((call.virtualNs - startNs) % emu::NsPerMs, 10'000) << call.virtualNs;
      // It follows the step's look at the screen and the wait, if the wall
      // clock had not already passed the step (a slow host).
      ASSERT_GE(i, 1u);
      const NotingFrontEnd::Call& before = frontEnd.calls[i - 1];
      EXPECT_TRUE(before.kind == 'W' || before.kind == 'S') << before.kind;
      EXPECT_EQ(before.virtualNs, call.virtualNs);
      // Input ends the wait, and is taken at once.
      if (before.kind == 'W' && before.input) inputTaken = true;
    }
    EXPECT_TRUE(inputTaken);
    // No more than one step a frame, the one that input added included.
    EXPECT_LE(syncs, static_cast<int>(RunNs / FrameNs) + 2);
    EXPECT_GE(syncs, 3);
  }
}

}  // namespace
}  // namespace host
