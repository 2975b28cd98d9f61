// SPDX-License-Identifier: GPL-2.0-or-later
// The character screen of the monitor on a colour text start-up screen: the
// start-up, item writing with its zones, fitting, number format, line ends,
// scrolling (rows 1 to 24 only) and cursor placing.
#include "stickmon/screen.h"

#include <gtest/gtest.h>

#include <map>

#include "stickmon/startup.h"
#include "tests/stickmon/screen_fixture.h"

namespace {

using namespace ::stickmon;

using harness::BlankRow;
using harness::RowWith;
using harness::TestPc;

// One table row: a program to run and the whole screen it must leave. Keys of rows, cursorRow and
// cursorColumn are 1-based. The entry is a plain function pointer, so the lambdas below capture
// nothing, and each must call StartRuntime itself before it writes.
struct WritingCase {
  const char* name;
  void (*entry)();
  std::map<int, std::string> rows;  // every other row blank
  int cursorRow;
  int cursorColumn;
};

const WritingCase WritingCases[] = {
    {"items in zones, the number format",
     +[] {
       StartRuntime();
       PlaceCursor(1, 1);
       // Zones are 14 columns wide and start at 1, 15, 29, 43 and 57. X1 leaves the cursor at
       // column 3, so the advance moves it to 15.
       WriteText("X1", Separator::ZoneAdvance);
       WriteInteger(5, Separator::ZoneAdvance);
       // A number ends in a blank, and one that is not negative also begins with one. "-1 " fills
       // columns 29 to 31, so " 0 " follows at 32 with no separator.
       WriteInteger(-1, Separator::None);
       WriteInteger(0, Separator::LineEnd);
       WriteInteger(255, Separator::ZoneAdvance);
       WriteInteger(-32768, Separator::ZoneAdvance);
       WriteInteger(32767, Separator::None);
     },
     {{1, RowWith({{1, "X1"}, {15, " 5 "}, {29, "-1 "}, {32, " 0 "}})},
      {2, RowWith({{1, " 255 "}, {15, "-32768 "}, {29, " 32767 "}})}},
     2,
     36},
    {"a zone advance gives at least one blank, a whole zone at a zone start",
     +[] {
       StartRuntime();
       // B ends with the cursor at 14, the last column of its zone, so the advance to 15 leaves a
       // single blank.
       PlaceCursor(2, 13);
       WriteText("B", Separator::ZoneAdvance);
       WriteText("C", Separator::ZoneAdvance);
       WriteText("D", Separator::None);
       PlaceCursor(3, 15);
       // Empty text leaves the cursor on the zone start at 15; the advance still moves on, to 29.
       WriteText("", Separator::ZoneAdvance);
       WriteText("E", Separator::None);
     },
     {{2, RowWith({{13, "B"}, {15, "C"}, {29, "D"}})}, {3, RowWith({{29, "E"}})}},
     3,
     30},
    {"a zone advance that would start at column 71 is a line end",
     +[] {
       StartRuntime();
       PlaceCursor(1, 50);
       // A ends at column 51 and advances to 57. B ends at 58, where the next zone would be 71, so
       // C goes to row 2, column 1.
       WriteText("A", Separator::ZoneAdvance);
       WriteText("B", Separator::ZoneAdvance);
       WriteText("C", Separator::None);
     },
     {{1, RowWith({{50, "A"}, {57, "B"}})}, {2, RowWith({{1, "C"}})}},
     2,
     2},
    {"an item that does not fit starts the next line; one that fits wraps after column 80",
     +[] {
       StartRuntime();
       PlaceCursor(1, 77);
       // " 255 " is five characters and would need columns 77 to 81, so it moves whole to row 2
       // and row 1 stays blank.
       WriteInteger(255, Separator::None);
       WriteText("ABCD", Separator::None);
       PlaceCursor(3, 77);
       // Four characters fill columns 77 to 80 exactly. They stay on row 3, and the cursor wraps
       // to row 4, column 1.
       WriteText("WXYZ", Separator::None);
     },
     {{2, RowWith({{1, " 255 ABCD"}})}, {3, RowWith({{77, "WXYZ"}})}},
     4,
     1},
    {"a line end from row 24 scrolls rows 1 to 24 and leaves row 25",
     +[] {
       StartRuntime();
       WriteText("TOP", Separator::LineEnd);
       WriteText("SECOND", Separator::None);
       PlaceCursor(24, 1);
       WriteText("R24", Separator::None);
       PlaceCursor(25, 1);
       WriteText("R25", Separator::None);
       // Writing R25 left the cursor on row 25, so it goes back to row 24 for the line end to
       // start there.
       PlaceCursor(24, 4);
       WriteLineEnd();
     },
     {{1, RowWith({{1, "SECOND"}})}, {23, RowWith({{1, "R24"}})}, {25, RowWith({{1, "R25"}})}},
     24,
     1},
    {"a line end on row 25, or its column 80 written, scrolls rows 1 to 24 only",
     +[] {
       StartRuntime();
       PlaceCursor(24, 1);
       WriteText("R24", Separator::None);
       PlaceCursor(25, 1);
       // First scroll: R24 moves from row 24 to 23, R25 stays, and the cursor lands on row 24
       // rather than 25.
       WriteText("R25", Separator::LineEnd);
       PlaceCursor(25, 78);
       // Second scroll: writing column 80 wraps the cursor, which takes R24 on to row 22.
       WriteText("XYZ", Separator::None);
     },
     {{22, RowWith({{1, "R24"}})}, {25, RowWith({{1, "R25"}, {78, "XYZ"}})}},
     24,
     1},
    {"a cursor placing without a column keeps the column",
     +[] {
       StartRuntime();
       PlaceCursor(5, 10);
       WriteText("A", Separator::None);
       // A leaves the cursor at column 11, and that is the column kept, not the 10 of the earlier
       // placing.
       PlaceCursor(7);
       WriteText("B", Separator::None);
     },
     {{5, RowWith({{10, "A"}})}, {7, RowWith({{11, "B"}})}},
     7,
     12},
    {"clearing blanks every row, row 25 too, and homes the cursor",
     +[] {
       StartRuntime();
       PlaceCursor(12, 40);
       WriteText("GONE", Separator::None);
       PlaceCursor(25, 1);
       WriteText("GONE", Separator::None);
       ClearScreen();
     },
     {},
     1,
     1},
};

TEST(StickmonScreen, WritingRules) {
  for (const WritingCase& c : WritingCases) {
    SCOPED_TRACE(c.name);
    // A new machine for each case, so no text or cursor position carries over from the one before.
    TestPc pc;
    ASSERT_TRUE(pc.prepared);
    ASSERT_EQ(pc.Run(c.entry).exitCode, 0);
    // All 25 rows are compared, so text that lands on a row the case does not list fails too.
    for (int row = 1; row <= harness::Rows; ++row) {
      const auto expected = c.rows.find(row);
      EXPECT_EQ(pc.Row(row), expected == c.rows.end() ? BlankRow : expected->second)
          << "row " << row;
    }
    EXPECT_EQ(pc.CursorRow(), c.cursorRow);
    EXPECT_EQ(pc.CursorColumn(), c.cursorColumn);
    // Text modes write light grey on black.
    EXPECT_EQ(pc.machine.Video().TextAttribute(0, 0), 0x07);
  }
}

TEST(StickmonScreen, StartUpKeepsATextModeAndReplacesAGraphicsMode) {
  struct Case {
    const char* machine;
    int startMode;
    int modeAfter;
    int columns;
  };
  // Text modes 0, 1, 3 and 7 stay as they are. A graphics mode gives way to the text mode of the
  // same width: 4, 5 and 0x13 become mode 0 with 40 columns; 6, 0x10 and 0x12 become mode 2 with
  // 80.
  const Case cases[] = {
      {"vga", 3, 3, 80},    {"vga", 0, 0, 40}, {"cga", 1, 1, 40},    {"vga", 4, 0, 40},
      {"cga", 5, 0, 40},    {"cga", 6, 2, 80}, {"vga", 0x12, 2, 80}, {"ega", 0x10, 2, 80},
      {"vga", 0x13, 0, 40}, {"mda", 7, 7, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " mode " + std::to_string(c.startMode));
    TestPc pc(c.machine, c.startMode);
    ASSERT_TRUE(pc.prepared);
    ASSERT_EQ(pc.Run(+[] { StartRuntime(); }).exitCode, 0);
    const emu::Video& video = pc.machine.Video();
    EXPECT_EQ(video.Mode().number, c.modeAfter);
    EXPECT_EQ(video.Mode().columns, c.columns);
    // The prompt of the start-up screen is gone and the cursor is hidden.
    EXPECT_EQ(pc.Row(1), std::string(static_cast<size_t>(c.columns), ' '));
    EXPECT_FALSE(video.CursorVisible());
    EXPECT_EQ(pc.CursorRow(), 1);
    EXPECT_EQ(pc.CursorColumn(), 1);
  }
}

TEST(StickmonScreen, TheMonitorModeIsGraphicsOrStaysMonochrome) {
  struct Case {
    const char* machine;
    int modeAfter;
  };
  const Case cases[] = {{"vga", 6},     {"cga", 6},      {"ega", 6},
                        {"mda", 7},     {"hercules", 7}, {"hercules-driver", 7},
                        {"ega-mono", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    TestPc pc(c.machine);
    ASSERT_TRUE(pc.prepared);
    ASSERT_EQ(pc.Run(+[] {
                  StartRuntime();
                  PlaceCursor(9, 9);
                  WriteText("OLD", Separator::None);
                  // No cursor placing follows, so NEW on row 1 shows that the mode request homes
                  // the cursor, and the blank row 9 that it clears the screen, even where the mode
                  // number stays 7.
                  RequestDisplayMode(ModeMonitor);
                  WriteText("NEW", Separator::None);
                }).exitCode,
              0);
    EXPECT_EQ(pc.machine.Video().Mode().number, c.modeAfter);
    EXPECT_EQ(pc.Row(1), RowWith({{1, "NEW"}}));
    EXPECT_EQ(pc.Row(9), BlankRow);
    // Graphics cells hold no attribute byte, so mode 6 is checked by the colour of the pixels and
    // mode 7 by its attribute.
    if (c.modeAfter == 6) {
      // Light characters on black: the foreground colour.
      EXPECT_EQ(pc.machine.Video().ReadGraphicsCell(0, 0).colour, 1);
    } else {
      EXPECT_EQ(pc.machine.Video().TextAttribute(0, 0), 0x07);
    }
  }
}

TEST(StickmonScreen, CursorVisibilityAndShape) {
  struct Case {
    const char* machine;
    uint8_t startLine;
    uint8_t endLine;
  };
  // The cursor's scan lines differ by adapter: 6 to 7 on the colour screen, 11 to 12 on the taller
  // monochrome character cell.
  for (const Case& c : {Case{"vga", 6, 7}, Case{"mda", 11, 12}}) {
    SCOPED_TRACE(c.machine);
    TestPc pc(c.machine);
    ASSERT_EQ(pc.Run(+[] {
                  StartRuntime();
                  PlaceCursor(3, 5, 1);
                }).exitCode,
              0);
    EXPECT_TRUE(pc.machine.Video().CursorVisible());
    EXPECT_EQ(pc.machine.Video().CursorStartLine(), c.startLine);
    EXPECT_EQ(pc.machine.Video().CursorEndLine(), c.endLine);
    ASSERT_EQ(pc.Run(+[] {
                  StartRuntime();
                  // StartRuntime already hides the cursor, so it is shown first; otherwise the
                  // check below would pass even if the final 0 did nothing.
                  PlaceCursor(3, 5, 1);
                  PlaceCursor(4, 6, 0);
                }).exitCode,
              0);
    EXPECT_FALSE(pc.machine.Video().CursorVisible());
    EXPECT_EQ(pc.CursorRow(), 4);
    EXPECT_EQ(pc.CursorColumn(), 6);
  }
}

}  // namespace
