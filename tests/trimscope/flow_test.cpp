// SPDX-License-Identifier: GPL-2.0-or-later
// The program flow across machines: monochrome adapters refused, the
// graphics mode chosen for each adapter and monitor, where the introduction
// starts, a 40-column start, Ctrl-Break.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "trimscope_fixture.h"

namespace harness {
namespace {

const std::string Refusal =
    "Sorry, but you need a CGA, EGA, MCGA, or VGA graphics card to run Trimscope.";

TEST(TrimscopeFlow, EachMachineGetsItsModeOrTheRefusal) {
  struct Case {
    const char* machine;
    std::optional<int> mode;  // none: refused
    int highestColour;
  };
  const Case cases[] = {
      {"mda", std::nullopt, 0},
      {"hercules", std::nullopt, 0},
      {"hercules-driver", std::nullopt, 0},
      {"cga", 0x06, 1},
      {"ega", 0x10, 15},
      {"ega-64k", 0x10, 3},
      {"ega-200", 0x0E, 15},
      {"ega-mono", 0x0F, 3},
      {"vga", 0x12, 15},
      {"vga-mono", 0x0F, 3},
      {"mcga", 0x11, 1},
      {"olivetti-cga", 0x40, 1},
      {"olivetti-ega", 0x40, 1},
      {"olivetti-vga", 0x12, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    TrimscopePc pc(c.machine);
    ASSERT_TRUE(pc.prepared);
    pc.Schedule(std::string("at 0 stick a 100 60\n") + std::string(IntroThenGo) +
                "at 1800 dump sweep\n");
    const emu::ProgramEnd outcome = pc.Run(Ms(1900));
    if (!c.mode) {
      // The message where the cursor stood, the line ended, nothing else.
      ASSERT_EQ(outcome.exitCode, 1);
      EXPECT_EQ(pc.final.mode.number, 7);
      EXPECT_EQ(pc.final.Row(1).substr(0, 13), "C:\\>TRIMSCOPE");
      EXPECT_EQ(pc.final.Row(2), Padded(Refusal));
      EXPECT_EQ(pc.final.Row(3), std::string(80, ' '));
      EXPECT_EQ(pc.final.cursorRow, 3);
      EXPECT_EQ(pc.final.cursorColumn, 1);
      EXPECT_TRUE(pc.pixelWrites.empty());
      continue;
    }
    EXPECT_FALSE(outcome.exitCode.has_value()) << "the sweep waits for a button";
    const Screen& sweep = pc.Shot("sweep");
    EXPECT_EQ(sweep.mode.number, *c.mode);
    EXPECT_TRUE(sweep.mode.graphics);
    // Colour 15 is clamped to the mode's highest index.
    EXPECT_EQ(sweep.Pixel(100, 30), c.highestColour);
    EXPECT_EQ(sweep.Pixel(50, 60), c.highestColour);
    EXPECT_EQ(sweep.Pixel(101, 30), 0);
    EXPECT_EQ(sweep.Cells(1, 40, 27), "Slowly rotate your joystick");
  }
}

TEST(TrimscopeFlow, IntroductionStartsAtTheStartUpCursorInTheStartUpColours) {
  struct Case {
    const char* machine;
    int startMode;
    uint8_t attribute;
    int firstRow;
    uint8_t expectedAttribute;
  };
  const Case cases[] = {
      {"vga", 3, 0x07, 2, 0x07},
      {"cga", 3, 0x1E, 2, 0x1E},
      // A graphics start gives way to mode 3, which clears the screen.
      {"vga", 0x12, 0x07, 1, 0x07},
      {"ega", 0x10, 0x4F, 1, 0x07},
  };
  const char* const lines[] = {
      nullptr,
      "",
      "Trimscope will find the highest resolution graphics mode possible and use",
      "it for maximum precision.  Supports AT&T (Olivetti), CGA, EGA, MCGA, and",
      "VGA graphics cards.",
      "",
      "Your joystick should be in a locked (ie. NON-\"freefloating\") position.",
      "",
      "Hit any key to begin.",
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " mode " + std::to_string(c.startMode));
    TrimscopePc pc(c.machine, c.startMode, c.attribute);
    ASSERT_TRUE(pc.prepared);
    pc.Schedule("at 300 dump intro\n");
    EXPECT_FALSE(pc.Run(Ms(400)).exitCode.has_value()) << "waits for a key";
    const Screen& intro = pc.Shot("intro");
    EXPECT_EQ(intro.mode.number, 3);
    if (c.firstRow == 2) {
      EXPECT_EQ(intro.Row(1).substr(0, 13), "C:\\>TRIMSCOPE");
    }
    const std::string title = intro.Row(c.firstRow);
    EXPECT_EQ(title.substr(0, 9), "Trimscope");
    EXPECT_NE(title.find("calibrat"), std::string::npos) << title;
    for (int i = 1; i < 9; ++i) {
      EXPECT_EQ(intro.Row(c.firstRow + i), Padded(lines[i]));
    }
    for (int column = 1; column <= 21; ++column) {
      EXPECT_EQ(intro.Colour(c.firstRow + 8, column), c.expectedAttribute) << column;
    }
    EXPECT_EQ(intro.cursorRow, c.firstRow + 9);
    EXPECT_EQ(intro.cursorColumn, 1);
  }
}

TEST(TrimscopeFlow, FortyColumnStartKeepsFortyColumnsForTheWholeRun) {
  TrimscopePc pc("vga", 1);
  ASSERT_TRUE(pc.prepared);
  pc.Schedule(
      "at 0 stick a 500 500\n"
      "at 300 key space\n"
      "at 350 dump buttons\n"
      "at 400 key g\n"
      "at 1800 dump sweep\n"
      "at 1900 button a1 down\n"
      "at 1950 button a1 up\n"
      "at 2300 dump centering\n");
  EXPECT_FALSE(pc.Run(Ms(2400)).exitCode.has_value());
  const Screen& buttons = pc.Shot("buttons");
  EXPECT_EQ(buttons.mode.columns, 40);
  // ((39 + 2) div 2) - (8 div 2)
  EXPECT_EQ(buttons.Row(12), std::string(15, ' ') + "Button 1" + std::string(17, ' '));
  EXPECT_EQ(buttons.Row(13), std::string(15, ' ') + "Button 2" + std::string(17, ' '));
  const Screen& sweep = pc.Shot("sweep");
  EXPECT_EQ(sweep.mode.number, 0x12);
  EXPECT_EQ(sweep.Row(1).substr(0, 19), std::string(19, ' '));
  // The window is still 40 columns wide, so the line wraps at column 40.
  EXPECT_EQ(sweep.Cells(1, 20, 21), "Slowly rotate your jo");
  EXPECT_EQ(sweep.Cells(1, 41, 10), std::string(10, ' '));
  EXPECT_EQ(sweep.Cells(2, 1, 7), "ystick ");
  const Screen& centering = pc.Shot("centering");
  EXPECT_EQ(centering.Cells(1, 20, 21), "Now rotate your calib");
}

TEST(TrimscopeFlow, CtrlBreakWritesCaretCAndEndsWithCode255) {
  struct Case {
    const char* name;
    std::string script;
    int mode;
    int row;  // where "^C" stands
    int column;
  };
  const Case cases[] = {
      // At the introduction's key wait: after "Hit any key to begin.".
      {"introduction", "at 300 key ctrl+break\n", 3, 11, 1},
      // The button test's label output notices it: after the "Button 1" or
      // "Button 2" label, columns 36 to 43.
      {"button test", "at 300 key space\nat 500 key ctrl+break\n", 3, -1, 44},
      // The sweep only polls the game port; the centering aid's first line
      // is the next text output, and "^C" follows it on row 2.
      {"sweep", std::string(IntroThenGo) + "at 1600 key ctrl+break\nat 2000 button a1 down\n", 0x12,
       2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrimscopePc pc;
    const pc::FarAddress breakVector = pc.machine.PeekVector(0x1B);
    pc.Schedule(c.script);
    ASSERT_EQ(pc.Run(Ms(4000)).exitCode, 255);
    EXPECT_EQ(pc.final.mode.number, c.mode);
    const int row = c.row > 0 ? c.row : pc.final.cursorRow;
    if (c.row < 0) {
      EXPECT_TRUE(row == 12 || row == 13) << row;
    }
    EXPECT_EQ(pc.final.Cells(row, c.column, 2), "^C");
    EXPECT_EQ(pc.final.cursorRow, row);
    EXPECT_EQ(pc.final.cursorColumn, c.column + 2);
    EXPECT_EQ(pc.machine.PeekVector(0x1B), breakVector) << "Ctrl-Break handler removed";
    if (c.mode == 0x12) {
      EXPECT_EQ(pc.final.Cells(1, 40, 35), "Now rotate your calibration \"knobs\"");
      EXPECT_EQ(pc.final.Cells(2, 40, 10), std::string(10, ' '));
    }
  }
}

}  // namespace
}  // namespace harness
