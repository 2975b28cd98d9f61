// SPDX-License-Identifier: GPL-2.0-or-later
// Every service value out of range, and a trigger read before trigger
// reading is on, ends the program with "Illegal function call" and exit code 1,
// and nothing after the call runs.
#include <gtest/gtest.h>

#include "emu/timer.h"
#include "stickmon/sampling.h"
#include "stickmon/screen.h"
#include "stickmon/startup.h"
#include "tests/stickmon/screen_fixture.h"

namespace {

using namespace ::stickmon;

using harness::BlankRow;
using harness::RowWith;
using harness::TestPc;

// Makes one illegal call at a time inside a program on an emulated PC, then checks the exit code,
// the screen, the cursor and the tick vector. The program entry is a lambda without captures, so
// the test hands the call in through currentCall and gets its answer back through
// reachedAfterTheCall, both at file scope. Both are set before each run.
bool reachedAfterTheCall = false;

struct Case {
  const char* name;
  void (*call)();
};

// The + turns each lambda into the plain function pointer that Case holds.
const Case Cases[] = {
    {"StickValue 4", +[] { StickValue(4); }},
    {"StickValue -1", +[] { StickValue(-1); }},
    {"TriggerValue before EnableTriggers", +[] { TriggerValue(1); }},
    {"TriggerValue 8",
     +[] {
       // Trigger reading is switched on first, so that the value 8 itself is what ends the
       // program.
       EnableTriggers();
       TriggerValue(8);
     }},
    {"TriggerValue -1",
     +[] {
       EnableTriggers();
       TriggerValue(-1);
     }},
    {"row 0", +[] { PlaceCursor(0, 1); }},
    {"row 26", +[] { PlaceCursor(26); }},
    {"column 81", +[] { PlaceCursor(1, 81); }},
    {"column -1", +[] { PlaceCursor(1, -1); }},
    {"column 0", +[] { PlaceCursor(1, 0); }},
    {"visibility -1", +[] { PlaceCursor(1, 1, -1); }},
    {"visibility 2", +[] { PlaceCursor(1, 1, 2); }},
};

void (*currentCall)() = nullptr;

TEST(StickmonIllegalFunctionCall, EndsTheProgramWithTheMessage) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    TestPc pc;
    // Read before the run, to compare with the vector after the program was cut short.
    const pc::FarAddress tickVector = pc.machine.PeekVector(emu::Timer::UserTickVector);
    // A true left by an earlier case would otherwise carry over into this one.
    reachedAfterTheCall = false;
    currentCall = c.call;
    const emu::ProgramEnd outcome = pc.Run(+[] {
      StartRuntime();
      currentCall();
      reachedAfterTheCall = true;
    });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_FALSE(reachedAfterTheCall);
    EXPECT_EQ(pc.Row(1), RowWith({{1, "Illegal function call"}}));
    EXPECT_EQ(pc.Row(2), BlankRow);
    EXPECT_EQ(pc.CursorRow(), 2);
    EXPECT_EQ(pc.CursorColumn(), 1);
    EXPECT_TRUE(pc.machine.Video().CursorVisible());
    EXPECT_EQ(pc.machine.PeekVector(emu::Timer::UserTickVector), tickVector);
  }
}

TEST(StickmonIllegalFunctionCall, TheMessageStaysAfterTheStartUpModeComesBack) {
  TestPc pc("vga", 3);
  ASSERT_EQ(pc.Run(+[] {
                StartRuntime();
                RequestDisplayMode(ModeMonitor);
                PlaceCursor(5, 10);
                WriteText("AB", Separator::None);
                StickValue(7);
              }).exitCode,
            1);
  EXPECT_EQ(pc.machine.Video().Mode().number, 3);
  // AB is still there after the switch back to mode 3. The message starts on the row below it, not
  // right behind it, which puts the cursor on row 7.
  EXPECT_EQ(pc.Row(5), RowWith({{10, "AB"}}));
  EXPECT_EQ(pc.Row(6), RowWith({{1, "Illegal function call"}}));
  EXPECT_EQ(pc.CursorRow(), 7);
  EXPECT_EQ(pc.CursorColumn(), 1);
  // TextAttribute counts from 0 and Row from 1, so this is the first cell of the message on row 6.
  EXPECT_EQ(pc.machine.Video().TextAttribute(5, 0), 0x07);
}

}  // namespace
