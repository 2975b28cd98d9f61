// SPDX-License-Identifier: GPL-2.0-or-later
// The closing screen, and a button held from one phase into the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trimscope_fixture.h"

namespace harness {
namespace {

const char* const Advice[] = {
    "Your joystick is now properly calibrated.  But that DOESN'T mean you should",
    "skip the \"calibration\" process of whatever game you happen to play.  THAT",
    "process remaps your new joystick settings to that particular game.",
    "Press any joystick button to leave Trimscope.",
};

void ExpectAdvice(const Screen& screen) {
  EXPECT_EQ(screen.mode.number, 3);
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(screen.Row(row), Padded(Advice[row - 1])) << row;
    EXPECT_EQ(screen.Colour(row, 1), 0x07) << row;
  }
  for (int row = 5; row <= 25; ++row) EXPECT_EQ(screen.Row(row), std::string(80, ' ')) << row;
  EXPECT_EQ(screen.cursorRow, 5);
  EXPECT_EQ(screen.cursorColumn, 1);
}

TEST(TrimscopeClosing, AdviceInMode3UntilAJoystickAButton) {
  // Start-up colours yellow on blue: the closing screen sets its own.
  TrimscopePc pc("vga", 3, 0x1E);
  pc.Schedule("at 0 stick a 100 60\n" + std::string(IntroThenGo) +
              "at 1600 button a1 down\n"
              "at 1650 button a1 up\n"
              "at 2500 button a2 down\n"
              "at 2550 button a2 up\n"
              // Keys and joystick B's buttons do not end it.
              "at 3200 key g\n"
              "at 3300 key esc\n"
              "at 3400 button b1 down\n"
              "at 3400 button b2 down\n"
              "at 3500 dump waiting\n"
              "at 3600 button a2 down\n");
  ASSERT_EQ(pc.Run(Ms(10000)).exitCode, 0);
  EXPECT_GE(pc.machine.NowNs(), Ms(3600));
  EXPECT_LT(pc.machine.NowNs(), Ms(3610));
  const Screen& waiting = pc.Shot("waiting");
  ExpectAdvice(waiting);
  ExpectAdvice(pc.final);
  EXPECT_FALSE(pc.final.speakerOn);
}

TEST(TrimscopeClosing, OnAnEgaWithAMonochromeMonitorTheAdviceStaysReadableOverTheCentering) {
  // That EGA refuses mode 3: the closing lines go onto the centering screen,
  // in mode 0Fh, below its instruction lines, and stay there after the end.
  TrimscopePc pc("ega-mono");
  pc.Schedule("at 0 stick a 100 60\n" + std::string(IntroThenGo) +
              "at 1600 button a1 down\n"
              "at 1650 button a1 up\n"
              "at 2500 button a2 down\n"
              "at 2550 button a2 up\n"
              "at 3600 button a1 down\n");
  ASSERT_EQ(pc.Run(Ms(10000)).exitCode, 0);
  EXPECT_EQ(pc.final.mode.number, 0x0F);
  EXPECT_EQ(pc.final.Cells(5, 40, 36), "Press any joystick button when done.");
  for (int line = 0; line < 4; ++line) {
    const std::string advice = Advice[line];
    EXPECT_EQ(pc.final.Cells(6 + line, 1, static_cast<int>(advice.size())), advice) << line;
    for (int column = 1; column <= static_cast<int>(advice.size()); ++column) {
      if (advice[static_cast<size_t>(column - 1)] == ' ') continue;
      // The glyphs in the mode's brightest colour, over black.
      EXPECT_EQ(pc.final.Colour(6 + line, column), 3) << line << "," << column;
    }
  }
  EXPECT_EQ(pc.final.cursorRow, 10);
  EXPECT_EQ(pc.final.cursorColumn, 1);
}

TEST(TrimscopeClosing, AButtonHeldThroughEndsEachGraphicsPhaseAfterOnePass) {
  // Button 1 goes down in the button test and stays down.  The sweep makes
  // its one pass after its 1000 ms pause, the centering aid one after its
  // 500 ms pause, the closing screen ends when its 500 ms pause is over.
  TrimscopePc pc;
  pc.Schedule(
      "at 0 stick a 100 60\n"
      "at 300 key space\n"
      "at 350 button a1 down\n"
      "at 400 key g\n");
  ASSERT_EQ(pc.Run(Ms(10000)).exitCode, 0);
  ExpectAdvice(pc.final);
  const emu::TimeNs endNs = pc.machine.NowNs();
  EXPECT_GE(endNs, Ms(400 + 1000 + 500 + 500));
  EXPECT_LT(endNs, Ms(400 + 1000 + 500 + 500 + 150));

  // The sweep's one reading grew the box to (100, 60): the centering aid's
  // tone at (100, 60) is 3 x ((50 - 100) + (30 - 60)) + 1000 = 760.
  ASSERT_EQ(pc.Tones().size(), 3u);
  EXPECT_EQ(pc.Tones()[0].hz, 1000u);
  EXPECT_EQ(pc.Tones()[1].hz, HeardHz(760));
  EXPECT_FALSE(pc.Tones()[2].on);
  // One marker, drawn and erased: four sides of five pixels, twice.
  size_t xorWrites = 0;
  for (const PixelWrite& w : pc.pixelWrites) xorWrites += (w.value & 0x80) != 0 ? 1 : 0;
  EXPECT_EQ(xorWrites, 2u * 20u);
}

}  // namespace
}  // namespace harness
