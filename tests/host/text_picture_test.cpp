// SPDX-License-Identifier: GPL-2.0-or-later
// Text screens as the monitor shows them, in the screenshot, the window and
// the terminal alike: the monochrome attribute rules (the monochrome adapters'
// classes, an EGA's or a VGA's palette in mode 7), blinking and background
// intensity, the greys of monochrome monitors, and the cell sizes.
#include <gtest/gtest.h>

#include <string>

#include "emu/machine.h"
#include "host/frontend/frame.h"
#include "host/outputs/screenshot.h"
#include "host/terminal/cell_view.h"
#include "tests/emu/video_fixture.h"

namespace host {
namespace {

using harness::VideoBiosPc;

// Compares text and graphics pictures from the screenshot, the window and the terminal with
// expected greys and sizes. The tests set up a machine through INT 10h calls, hide the cursor
// where single dots are compared, and then render. The first test follows one character cell
// through all three outputs and both blink phases, the second checks cell widths and the ninth
// dot, and the third checks the greys of monochrome palettes. Greys in the first test are reduced
// to three levels by LevelOf, so palette colours and window pixels can be held against the same
// table.
enum Level { Black, Normal, Intense };
const char* const LevelNames[] = {"black", "normal", "intense"};

// Reads the level from red alone once the three parts are known to be equal. A grey other than 0,
// 0xAA or 0xFF is recorded as a failure and still returned as Normal, because EXPECT does not
// leave the function.
Level LevelOf(emu::Rgb colour) {
  EXPECT_TRUE(colour.r == colour.g && colour.g == colour.b) << "not a grey";
  if (colour.r == 0) return Black;
  if (colour.r == 0xFF) return Intense;
  EXPECT_EQ(colour.r, 0xAA) << "neither black, normal nor intense";
  return Normal;
}

// Drops the alpha byte; the casts keep the low 8 bits of each shift, so 0xFFAAAAAA becomes AA, AA,
// AA and thus Normal.
Level LevelOfArgb(uint32_t argb) {
  return LevelOf({static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                  static_cast<uint8_t>(argb)});
}

TEST(TextPicture, MonochromeAttributesInTheScreenshotAndBothBlinkPhasesOfTheWindow) {
  struct Case {
    const char* machine;
    bool blinkOff;  // INT 10h AX=1003h BL=0: bit 7 brightens the background
    uint8_t attribute;
    Level glyph;
    Level background;
    bool underline;
    bool blinks;
  };
  // Attribute 0x97 on the VGA shows both meanings of bit 7. With blinking on, the background is
  // bits 4 to 6, colour 1, Normal, and the cell blinks; with blinking off it is bits 4 to 7,
  // colour 9, Intense, and the cell is steady. Cells whose glyph and background are both black are
  // listed as not blinking, as no phase looks different.
  const Case cases[] = {
      {"mda", false, 0x07, Normal, Black, false, false},
      {"mda", false, 0x0F, Intense, Black, false, false},
      {"mda", false, 0x01, Normal, Black, true, false},
      {"mda", false, 0x09, Intense, Black, true, false},
      {"mda", false, 0x70, Black, Normal, false, false},
      {"mda", false, 0x00, Black, Black, false, false},
      {"mda", false, 0x08, Black, Black, false, false},
      {"mda", false, 0x80, Black, Black, false, false},
      {"mda", false, 0x88, Black, Black, false, false},
      {"mda", false, 0x87, Normal, Black, false, true},
      {"mda", false, 0xF0, Black, Normal, false, true},
      {"mda", false, 0x81, Normal, Black, true, true},
      {"hercules", false, 0x0F, Intense, Black, false, false},
      {"hercules-driver", false, 0x70, Black, Normal, false, false},
      // The monochrome adapters' classes: a background other than 7 is black.
      {"mda", false, 0x17, Normal, Black, false, false},
      {"hercules", false, 0x3F, Intense, Black, false, false},
      // An EGA or a VGA in mode 7: the background through the palette.
      {"ega-mono", false, 0x09, Intense, Black, true, false},
      {"ega-mono", false, 0x1E, Intense, Normal, false, false},
      {"ega-mono", false, 0x71, Normal, Normal, false, false},
      {"vga", false, 0x17, Normal, Normal, false, false},
      {"vga", false, 0x3F, Intense, Normal, false, false},
      {"vga", false, 0x97, Normal, Normal, false, true},
      {"vga", true, 0x97, Normal, Intense, false, false},
      {"vga", true, 0x8F, Intense, Black, false, false},
      {"vga-mono", false, 0x17, Normal, Normal, false, false},
      {"olivetti-vga", false, 0x3F, Intense, Normal, false, false},
      {"vga", false, 0x01, Normal, Black, true, false},
      {"vga", false, 0x8F, Intense, Black, false, true},
      {"vga", true, 0xF0, Black, Intense, false, false},
      {"vga", true, 0x87, Normal, Black, false, false},
      {"vga-mono", false, 0x70, Black, Normal, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " attribute " + std::to_string(c.attribute) +
                 (c.blinkOff ? " blinking off" : ""));
    VideoBiosPc pc(c.machine);
    pc.Int10(0x0007);
    // After the mode set, which loads the mode's own blink setting and would undo this one.
    if (c.blinkOff) pc.Int10(0x1003, 0x0000);
    constexpr int Row = 3;
    constexpr int Column = 5;
    pc.PlaceCursor(Row, Column);
    // Service 09h writes at the cursor with the attribute in BL, here once, and does not move the
    // cursor.
    pc.Int10(0x0958, c.attribute, 1);  // 'X'
    // The cursor is still on the tested cell, where its lines would count as ink.
    pc.Int10(0x0100, 0x0000, 0x2000);  // cursor off
    const emu::Video& video = pc.machine.Video();
    const emu::VideoMode& mode = video.Mode();
    // The dot checks below treat the ninth dot as a column of its own, so they hold only for cells
    // nine dots wide.
    ASSERT_EQ(mode.cellWidth, 9);
    const IndexedImage shot = RenderScreen(video);
    Frame shown;
    Frame hidden;
    DrawFrame(video, BlinkPhase{true, true}, shown);
    // Only the second flag differs from the frame above: this is the phase in which blinking
    // characters are not shown.
    DrawFrame(video, BlinkPhase{true, false}, hidden);
    // The terminal shows the cell in the same colours.
    TermView view;
    ViewFollow follow;
    BuildView(video, TerminalSize{80, 26}, "", follow, view);
    const TermCell& cell = view.At(Row, Column);
    EXPECT_EQ(LevelOf(cell.foreground), c.glyph) << "terminal";
    EXPECT_EQ(LevelOf(cell.background), c.background) << "terminal";
    EXPECT_EQ(cell.underline, c.underline) << "terminal";
    // (A blinking cell that shows nothing may be marked blinking or not.)
    if (c.glyph != c.background) {
      EXPECT_EQ(cell.blink, c.blinks) << "terminal";
    }
    const uint8_t* glyph = video.CellFont().Glyph('X');
    // Counted from the top of the cell: the last line of a 14-line cell, as on the MDA, and the
    // third from the bottom of the VGA's 16 lines.
    constexpr int UnderlineLine = 13;
    for (int line = 0; line < mode.cellHeight; ++line) {
      for (int dot = 0; dot < mode.cellWidth; ++dot) {
        // The underline runs across all nine dots, while the glyph has eight, with bit 7 at the
        // left. The ninth dot of 'X' is background because 'X' is not a line drawing character.
        const bool ink = (c.underline && line == UnderlineLine) ||
                         (dot < 8 && (glyph[line] & (0x80 >> dot)) != 0);
        const Level visible = ink ? c.glyph : c.background;
        // In the off phase a blinking cell is background throughout, its underline too.
        const Level offPhase = c.blinks ? c.background : visible;
        const int x = Column * mode.cellWidth + dot;
        const int y = Row * mode.cellHeight + line;
        // One index serves the screenshot and both frames, which therefore must have the same
        // width. On the MDA the cell's first dot is at x = 5 * 9 = 45, y = 3 * 14 = 42, so at = 42
        // * 720 + 45 = 30285.
        const size_t at = static_cast<size_t>(y) * shot.width + x;
        SCOPED_TRACE("dot " + std::to_string(dot) + " line " + std::to_string(line));
        // ASSERT ends the test at the first wrong dot rather than reporting a whole cell of them.
        ASSERT_EQ(LevelOf(shot.palette.at(shot.pixels[at])), visible) << LevelNames[visible];
        // The screenshot's palette index stays the attribute's colour number.
        if (ink) {
          // The greys alone could not show this: attributes 0x01 and 0x07 both give a Normal glyph
          // but must keep the indexes 1 and 7.
          ASSERT_EQ(shot.pixels[at], c.attribute & 0x0F);
        }
        ASSERT_EQ(LevelOfArgb(shown.pixels[at]), visible) << LevelNames[visible];
        ASSERT_EQ(LevelOfArgb(hidden.pixels[at]), offPhase) << LevelNames[offPhase];
      }
    }
  }
}

TEST(TextPicture, CellsAreNineDotsInModeSevenAndOnAVgaEightElsewhere) {
  struct Case {
    const char* machine;
    uint8_t mode;
    int width, height;
  };
  // The widths follow from columns times dots: 80 * 9 = 720 and 40 * 9 = 360, against 80 * 8 = 640
  // and 40 * 8 = 320.
  const Case cases[] = {
      {"vga", 3, 720, 400},          {"vga", 1, 360, 400},      {"vga-mono", 3, 720, 400},
      {"olivetti-vga", 0, 360, 400}, {"vga", 7, 720, 400},      {"mda", 7, 720, 350},
      {"hercules", 7, 720, 350},     {"ega-mono", 7, 720, 350}, {"ega", 3, 640, 350},
      {"ega-200", 1, 320, 200},      {"cga", 3, 640, 200},      {"mcga", 3, 640, 400},
      {"olivetti-cga", 3, 640, 200},
  };
  constexpr uint8_t HorizontalLine = 0xC4;  // line drawing: the ninth dot continues it
  constexpr uint8_t Underscore = '_';       // not line drawing: the ninth dot stays blank
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " mode " + std::to_string(c.mode));
    VideoBiosPc pc(c.machine);
    pc.Int10(c.mode);
    pc.PlaceCursor(2, 0);
    // Makes AX 0x09C4: service 09h in the high byte, the character in the low one.
    pc.Int10(pc::MakeWord(0x09, HorizontalLine), 0x07, 1);
    pc.PlaceCursor(2, 1);
    pc.Int10(pc::MakeWord(0x09, Underscore), 0x07, 1);
    // The cursor was left on the underscore's cell, whose dots are read below.
    pc.Int10(0x0100, 0x0000, 0x2000);
    const IndexedImage shot = RenderScreen(pc.machine.Video());
    EXPECT_EQ(shot.width, c.width);
    EXPECT_EQ(shot.height, c.height);
    // The window draws the same picture.
    Frame frame;
    DrawFrame(pc.machine.Video(), BlinkPhase{}, frame);
    EXPECT_EQ(frame.width, c.width);
    EXPECT_EQ(frame.height, c.height);
    const emu::VideoMode& mode = pc.machine.Video().Mode();
    const emu::Font& font = pc.machine.Video().CellFont();
    // Taken from the expected width, not from the mode's own cell width: 720 / 80 columns = 9.
    const int cellWidth = c.width / mode.columns;
    for (const uint8_t character : {HorizontalLine, Underscore}) {
      const int left = (character == HorizontalLine ? 0 : 1) * cellWidth;
      int ninthLit = 0;
      for (int line = 0; line < mode.cellHeight; ++line) {
        // Both characters stand in text row 2, so the rows of dots start two cell heights down.
        const size_t rowStart = static_cast<size_t>(2 * mode.cellHeight + line) * shot.width;
        // Bit 0 is the rightmost of the glyph's eight dots, at offset 7 in the cell.
        const bool eighth = (font.Glyph(character)[line] & 0x01) != 0;
        EXPECT_EQ(shot.pixels[rowStart + left + 7] != 0, eighth) << "line " << line;
        if (cellWidth == 9) {
          const bool ninth = shot.pixels[rowStart + left + 8] != 0;
          // The ninth dot repeats the eighth for the line drawing character and stays blank for
          // the underscore, even where the underscore's eighth dot is lit.
          EXPECT_EQ(ninth, character == HorizontalLine && eighth) << "line " << line;
          ninthLit += ninth;
        }
      }
      if (cellWidth == 9 && character == HorizontalLine) {
        // Without this, a glyph whose eighth dot was never lit would pass with nothing carried
        // into the ninth column.
        EXPECT_GT(ninthLit, 0);
      }
    }
  }
}

TEST(TextPicture, MonochromeMonitorsShowGreysAndTheAnalogOneSumsTheColours) {
  struct Case {
    const char* machine;
    uint8_t mode;
    uint8_t index;
    uint8_t grey;
  };
  // The VGA greys fit sums on the DAC's scale of 0 to 63. Colour 1 is blue at 42: 11% is 4.62,
  // rounded to 5, and 5 * 255 / 63 is about 20, or 0x14. Colour 7 has all three parts at 42, so
  // its sum stays 42, which gives 0xAA.
  const Case cases[] = {
      // A VGA's monochrome monitor: 30% red, 59% green, 11% blue.
      {"vga-mono", 3, 0x01, 0x14},
      {"vga-mono", 3, 0x02, 0x65},
      {"vga-mono", 3, 0x07, 0xAA},
      {"vga-mono", 3, 0x0E, 0xEB},
      {"vga-mono", 0x12, 0x01, 0x14},
      {"vga-mono", 0x0F, 0x03, 0xFF},
      // The TTL monochrome monitors: black, video, intense video.
      {"ega-mono", 0x0F, 0x01, 0xAA},
      {"ega-mono", 0x0F, 0x03, 0xFF},
      {"hercules-driver", 0x08, 0x01, 0xAA},
      {"mda", 7, 0x08, 0x00},
      {"mda", 7, 0x03, 0xAA},
      {"mda", 7, 0x0B, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " mode " + std::to_string(c.mode) + " colour " +
                 std::to_string(c.index));
    VideoBiosPc pc(c.machine);
    pc.Int10(c.mode);
    // Makes sure that the machine took the mode, since a palette from another mode would say
    // nothing about this case.
    ASSERT_EQ(pc.machine.Video().Mode().number, c.mode);
    const IndexedImage shot = RenderScreen(pc.machine.Video());
    // Guards the unchecked palette[c.index] below.
    ASSERT_GT(shot.palette.size(), c.index);
    for (const emu::Rgb colour : shot.palette) {
      EXPECT_TRUE(colour.r == colour.g && colour.g == colour.b) << "not a grey";
    }
    // Red stands for the whole colour, as the loop above has compared the three parts.
    EXPECT_EQ(shot.palette[c.index].r, c.grey);
  }
}

}  // namespace
}  // namespace host
