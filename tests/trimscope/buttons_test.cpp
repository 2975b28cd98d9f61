// SPDX-License-Identifier: GPL-2.0-or-later
// The button test: its screen, labels that follow joystick A's buttons, and
// the keys that end it or are only remembered.
#include <gtest/gtest.h>

#include <string>

#include "host/outputs/screenshot.h"
#include "trimscope_fixture.h"

namespace harness {
namespace {

constexpr uint8_t Released = 0x17;  // light grey on blue
constexpr uint8_t Pressed = 0x3F;   // white on cyan

// Checks a whole 80-column row: 35 blanks, the 8 label cells in columns 36 to 43, then 37 blanks.
// The attribute is checked on the label cells alone.
void ExpectLabel(const Screen& screen, int row, const std::string& text, uint8_t attribute) {
  EXPECT_EQ(screen.Cells(row, 36, 8), text);
  for (int column = 36; column <= 43; ++column) {
    EXPECT_EQ(screen.Colour(row, column), attribute) << "row " << row << " column " << column;
  }
  EXPECT_EQ(screen.Cells(row, 1, 35), std::string(35, ' '));
  EXPECT_EQ(screen.Cells(row, 44, 37), std::string(37, ' '));
}

// Each button change is dumped 40 ms later, which gives the program time to redraw. The last dump
// has joystick A's buttons up and both of B's down, so it shows that B leaves the labels alone.
TEST(TrimscopeButtons, ScreenIsClearedInTheStartUpColoursAndLabelsFollowTheButtons) {
  TrimscopePc pc("vga", 3, 0x1E);
  pc.Schedule(
      "at 300 key space\n"
      "at 400 dump released\n"
      "at 410 button a1 down\n"
      "at 450 dump a1\n"
      "at 460 button a1 up\n"
      "at 460 button a2 down\n"
      "at 500 dump a2\n"
      "at 510 button a1 down\n"
      "at 550 dump both\n"
      "at 560 button a1 up\n"
      "at 560 button a2 up\n"
      "at 560 button b1 down\n"
      "at 560 button b2 down\n"
      "at 600 dump b\n");
  // An empty exit code means the run was stopped by the 700 ms limit and not by the program
  // itself.
  EXPECT_FALSE(pc.Run(Ms(700)).exitCode.has_value()) << "no key ends it";

  const Screen& released = pc.Shot("released");
  EXPECT_EQ(released.mode.number, 3);
  EXPECT_EQ(released.Row(1),
            Padded("Press any or both of the joystick buttons to test their operation."));
  EXPECT_EQ(released.Row(2), Padded("Hit \"g\" to go on with the test, <ESC> to leave."));
  EXPECT_EQ(released.Row(3), Padded("(You need both buttons working to continue.)"));
  for (int row = 4; row <= 25; ++row) {
    // The two label rows are checked by ExpectLabel below.
    if (row == 12 || row == 13) continue;
    EXPECT_EQ(released.Row(row), std::string(80, ' ')) << row;
  }
  // The prompt is gone and the blanks carry the start-up colours.
  EXPECT_EQ(released.Colour(1, 1), 0x1E);
  EXPECT_EQ(released.Colour(25, 80), 0x1E);
  // The cell just left of the first label, which shows that the label's colours do not spill over.
  EXPECT_EQ(released.Colour(12, 35), 0x1E);
  ExpectLabel(released, 12, "Button 1", Released);
  ExpectLabel(released, 13, "Button 2", Released);

  struct Case {
    const char* shot;
    uint8_t button1;
    uint8_t button2;
  };
  const Case cases[] = {{"a1", Pressed, Released},
                        {"a2", Released, Pressed},
                        {"both", Pressed, Pressed},
                        {"b", Released, Released}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    const Screen& screen = pc.Shot(c.shot);
    ExpectLabel(screen, 12, "Button 1", c.button1);
    ExpectLabel(screen, 13, "Button 2", c.button2);
  }
}

TEST(TrimscopeButtons, LabelsOnMonochromeMonitorsAreGreysThatTellTheButtonsApart) {
  // The greys of each label's cells.  An EGA in mode 7 draws the released
  // label's blue background through its palette as video, the same grey as
  // the light grey text on it; vga-mono starts in colour text, summed to
  // greys.
  struct Case {
    const char* machine;
    std::set<int> pressed;
    std::set<int> released;
  };
  const Case cases[] = {{"ega-mono", {0xAA, 0xFF}, {0xAA}},
                        {"vga-mono", {0x75, 0xFF}, {0x14, 0xAA}}};
  for (const Case& c : cases) {
    const char* machine = c.machine;
    SCOPED_TRACE(machine);
    TrimscopePc pc(machine);
    pc.Schedule(
        "at 300 key space\n"
        "at 410 button a1 down\n");
    EXPECT_FALSE(pc.Run(Ms(500)).exitCode.has_value());
    ExpectLabel(pc.final, 12, "Button 1", Pressed);
    ExpectLabel(pc.final, 13, "Button 2", Released);
    const host::IndexedImage shot = host::RenderScreen(pc.machine.Video());
    const emu::VideoMode& mode = pc.machine.Video().Mode();
    // The colours of the two labels' cells, which hold every pixel of the
    // label and its background.
    auto coloursOf = [&](int row) {
      std::set<int> greys;
      for (int y = (row - 1) * mode.cellHeight; y < row * mode.cellHeight; ++y) {
        for (int x = 35 * mode.cellWidth; x < 43 * mode.cellWidth; ++x) {
          const emu::Rgb colour =
              shot.palette.at(shot.pixels[static_cast<size_t>(y) * shot.width + x]);
          EXPECT_TRUE(colour.r == colour.g && colour.g == colour.b) << "not a grey";
          greys.insert(colour.r);
        }
      }
      return greys;
    };
    const std::set<int> pressed = coloursOf(12);
    const std::set<int> released = coloursOf(13);
    EXPECT_EQ(pressed, c.pressed);
    EXPECT_EQ(released, c.released);
    EXPECT_NE(pressed, released);
  }
}

// Each case runs on a new machine and looks at the screen at 600 ms. A key that goes on has
// switched to mode 0x12 by then; any other leaves mode 3 with its labels in place.
TEST(TrimscopeButtons, KeysInTheButtonTest) {
  struct Case {
    const char* name;
    const char* script;
    bool goesOn;  // to the range sweep's graphics mode
  };
  const Case cases[] = {
      {"g", "at 300 key space\nat 400 key g\n", true},
      {"G", "at 300 key space\nat 400 key G\n", true},
      {"g without any button ever pressed after other keys",
       "at 300 key space\nat 350 key x\nat 380 key 7\nat 400 key g\n", true},
      // Home gives 0 and then its scan code 71, which is "G".
      {"home", "at 300 key space\nat 400 key home\n", true},
      // Home at the introduction leaves the 71 pending for the button test.
      {"home at the introduction", "at 300 key home\n", true},
      // Keys typed ahead, during the start-up, satisfy both waits at once.
      {"typed ahead", "at 2 key space\nat 40 key g\n", true},
      {"other letters", "at 300 key space\nat 400 key x\nat 450 key f\n", false},
      // The up arrow gives 0 and 72, "H".
      {"up arrow", "at 300 key space\nat 400 key up\n", false},
      {"enter", "at 300 key space\nat 400 key enter\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrimscopePc pc;
    // The dump line is appended to the case's script, so each script must end with a newline.
    pc.Schedule(std::string(c.script) + "at 600 dump after\n");
    EXPECT_FALSE(pc.Run(Ms(700)).exitCode.has_value());
    const Screen& after = pc.Shot("after");
    if (c.goesOn) {
      EXPECT_EQ(after.mode.number, 0x12);
      EXPECT_EQ(after.Cells(1, 40, 27), "Slowly rotate your joystick");
    } else {
      EXPECT_EQ(after.mode.number, 3);
      EXPECT_EQ(after.Cells(12, 36, 8), "Button 1");
    }
  }
}

TEST(TrimscopeButtons, EscEndsWithCode2AfterThePassHasRedrawnBothLabels) {
  TrimscopePc pc;
  pc.Schedule(
      "at 300 key space\n"
      "at 350 button a1 down\n"
      "at 400 key esc\n");
  // The limit is far beyond the key at 400 ms, so a program that ignored Esc would run into it and
  // have no exit code. The check that follows allows the program less than 50 ms to end after the
  // key.
  ASSERT_EQ(pc.Run(Ms(2000)).exitCode, 2);
  EXPECT_LT(pc.machine.NowNs(), Ms(450));
  EXPECT_EQ(pc.final.mode.number, 3);
  EXPECT_EQ(pc.final.Row(1),
            Padded("Press any or both of the joystick buttons to test their operation."));
  // Button 1 is still held when Esc arrives, so its label must be in the pressed colours on the
  // final screen.
  ExpectLabel(pc.final, 12, "Button 1", Pressed);
  ExpectLabel(pc.final, 13, "Button 2", Released);
  EXPECT_EQ(pc.final.cursorRow, 13);
  // The label starts at column 36 and is 8 characters long, so the cursor rests at 36 + 8 = 44,
  // just after "Button 2".
  EXPECT_EQ(pc.final.cursorColumn, 44);
}

TEST(TrimscopeButtons, GraphicsTextTakesTheColourOfTheLastLabel) {
  struct Case {
    const char* name;
    const char* buttons;
    uint8_t colour;
  };
  // The expected colours are the low four bits of the label attributes: 0x17 gives 7 and 0x3F
  // gives 15.
  const Case cases[] = {
      {"button 2 released", "", 7},
      {"button 2 held", "at 350 button a2 down\n", 15},
      // Button 1 labels come first; only the "Button 2" label's colours last.
      {"button 1 held", "at 350 button a1 down\n", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrimscopePc pc;
    // The buttons are let go at 450, after g and well before the dump at 1600. A 15 in the sweep's
    // text therefore comes from the label as it was last drawn, not from a button still held.
    pc.Schedule(std::string("at 0 stick a 500 500\nat 300 key space\n") + c.buttons +
                "at 400 key g\n"
                "at 450 button a1 up\n"
                "at 450 button a2 up\n"
                "at 1600 dump sweep\n");
    EXPECT_FALSE(pc.Run(Ms(1700)).exitCode.has_value());
    const Screen& sweep = pc.Shot("sweep");
    ASSERT_EQ(sweep.mode.number, 0x12);
    EXPECT_EQ(sweep.Cells(1, 40, 6), "Slowly");
    EXPECT_EQ(sweep.Colour(1, 40), c.colour);
    // A second row is checked so that the colour is known to hold beyond the first line of text.
    EXPECT_EQ(sweep.Colour(4, 40), c.colour);
  }
}

}  // namespace
}  // namespace harness
