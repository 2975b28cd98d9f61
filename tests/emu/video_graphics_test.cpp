// SPDX-License-Identifier: GPL-2.0-or-later
// The video BIOS on graphics screens: pixels with and without XOR and the
// colours each mode keeps; characters drawn as whole cells or XORed; cells
// read back by matching the font; teletype and scrolling in pixel bands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "emu/machine.h"
#include "emu/video/font.h"
#include "tests/emu/video_fixture.h"

namespace emu {
namespace {

class VideoPc : public harness::VideoBiosPc {
 public:
  VideoPc(const char* name, uint8_t mode) : VideoBiosPc(name) {
    Int10(mode);
    EXPECT_EQ(machine.Video().Mode().number, mode) << name;
  }

  void Draw(int row, int column, uint8_t character, uint8_t colour) {
    PlaceCursor(row, column);
    Int10(pc::MakeWord(0x09, character), colour, 1);
  }
  uint8_t ReadCharacter(int row, int column) {
    PlaceCursor(row, column);
    return pc::LowByte(Int10(0x0800).ax);
  }
  void SetPixel(int x, int y, uint8_t colour) {
    Int10(pc::MakeWord(0x0C, colour), 0, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
  }
  uint8_t GetPixel(int x, int y) {
    return pc::LowByte(Int10(0x0D00, 0, static_cast<uint16_t>(x), static_cast<uint16_t>(y)).ax);
  }
  const VideoMode& Mode() const { return machine.Video().Mode(); }
  uint8_t Pixel(int x, int y) const { return machine.Video().Pixel(x, y); }
};

struct ModeCase {
  const char* machine;
  uint8_t mode;
  uint8_t mask;  // the colour bits the mode keeps
};

const ModeCase Modes[] = {
    {"vga", 0x12, 0x0F},
    {"vga", 0x11, 0x01},
    {"vga", 0x10, 0x0F},
    {"ega-64k", 0x10, 0x03},
    {"vga", 0x0F, 0x03},
    {"vga", 0x0E, 0x0F},
    {"vga", 0x0D, 0x0F},
    {"vga", 0x06, 0x01},
    {"cga", 0x06, 0x01},
    {"cga", 0x04, 0x03},
    {"vga", 0x13, 0xFF},
    {"mcga", 0x11, 0x01},
    {"hercules-driver", 0x08, 0x01},
    {"olivetti-cga", 0x40, 0x01},
};

std::string Name(const ModeCase& c) {
  return std::string(c.machine) + " mode " + std::to_string(c.mode);
}

TEST(VideoPixels, WriteKeepsTheModesColoursAndBit7XorsTwiceBack) {
  for (const ModeCase& c : Modes) {
    SCOPED_TRACE(Name(c));
    VideoPc pc(c.machine, c.mode);
    const bool xorMode = c.mask != 0xFF;
    for (const uint8_t colour : {0x01, 0x02, 0x05, 0x0F, 0x7E}) {
      SCOPED_TRACE(colour);
      pc.SetPixel(17, 9, colour);
      EXPECT_EQ(pc.GetPixel(17, 9), colour & c.mask);
      EXPECT_EQ(pc.Pixel(17, 9), colour & c.mask);
    }
    pc.SetPixel(30, 20, 0x01);
    pc.SetPixel(30, 20, 0x83);
    const uint8_t once = xorMode ? (0x01 ^ 0x03) & c.mask : 0x83;
    EXPECT_EQ(pc.GetPixel(30, 20), once);
    pc.SetPixel(30, 20, 0x83);
    EXPECT_EQ(pc.GetPixel(30, 20), xorMode ? 0x01 : 0x83);
    // Neighbours are untouched.
    EXPECT_EQ(pc.GetPixel(29, 20), 0);
    EXPECT_EQ(pc.GetPixel(31, 20), 0);
    EXPECT_EQ(pc.GetPixel(30, 19), 0);
  }
}

TEST(VideoPixels, TextModesHaveNoPixels) {
  VideoPc pc("vga", 0x03);
  const uint16_t before = pc.machine.Peek(0xB800, 0);
  pc.Int10(0x0C0F, 0, 0, 0);
  EXPECT_EQ(pc.machine.Peek(0xB800, 0), before);
  EXPECT_EQ(pc.Int10(0x0D55, 0, 0, 0).ax, 0x0D55);
}

// The colour every pixel of a cell and its right and lower neighbours
// starts with, so that the test sees what a drawing touches.
void Paint(VideoPc& pc, int row, int column, uint8_t colour) {
  const int w = pc.Mode().cellWidth;
  const int h = pc.Mode().cellHeight;
  for (int y = row * h; y < (row + 2) * h && y < pc.Mode().height; ++y) {
    for (int x = column * w; x < (column + 2) * w && x < pc.Mode().width; ++x) {
      pc.SetPixel(x, y, colour);
    }
  }
}

// Checks every pixel of the cell and its neighbours against the glyph:
// inside the cell, glyph pixels must be lit and the others plain; outside it
// everything is still paint.
void ExpectCell(const VideoPc& pc, int row, int column, uint8_t character, uint8_t lit,
                uint8_t plain, uint8_t paint) {
  const int w = pc.Mode().cellWidth;
  const int h = pc.Mode().cellHeight;
  const Font& font = pc.machine.Video().CellFont();
  ASSERT_EQ(font.height, h);
  for (int y = row * h; y < (row + 2) * h && y < pc.Mode().height; ++y) {
    for (int x = column * w; x < (column + 2) * w && x < pc.Mode().width; ++x) {
      const int line = y - row * h;
      const int dot = x - column * w;
      uint8_t expected = paint;
      if (line < h && dot < w) {
        const bool on = dot < 8 && (font.Glyph(character)[line] & (0x80 >> dot)) != 0;
        expected = on ? lit : plain;
      }
      ASSERT_EQ(pc.Pixel(x, y), expected) << "x " << x << " y " << y;
    }
  }
}

TEST(VideoGraphicsCharacters, WriteDrawsTheWholeCellOrXorsTheGlyph) {
  for (const ModeCase& c : Modes) {
    SCOPED_TRACE(Name(c));
    const bool xorMode = c.mask != 0xFF;
    const uint8_t paint = 0x01;
    {
      SCOPED_TRACE("replace");
      VideoPc pc(c.machine, c.mode);
      Paint(pc, 2, 3, paint);
      pc.Draw(2, 3, 'A', 0x07);
      // The glyph in the colour, the rest of the cell 0, nothing else touched.
      ExpectCell(pc, 2, 3, 'A', 0x07 & c.mask, 0, paint);
      EXPECT_EQ(pc.machine.Video().CursorColumn(), 3);
    }
    {
      SCOPED_TRACE("xor");
      VideoPc pc(c.machine, c.mode);
      Paint(pc, 2, 3, paint);
      pc.Draw(2, 3, 'A', 0x83);
      if (!xorMode) {
        // In the 256-colour mode bit 7 is colour: the cell is drawn whole.
        ExpectCell(pc, 2, 3, 'A', 0x83, 0, paint);
        continue;
      }
      ExpectCell(pc, 2, 3, 'A', (paint ^ 0x03) & c.mask, paint, paint);
      pc.Draw(2, 3, 'A', 0x83);
      ExpectCell(pc, 2, 3, 'A', paint, paint, paint);
    }
  }
}

TEST(VideoGraphicsCharacters, HerculesCellsAreNineDotsWideWithTheNinthDark) {
  VideoPc pc("hercules-driver", 0x08);
  ASSERT_EQ(pc.Mode().cellWidth, 9);
  // 0DBh is the full block: all eight glyph columns lit on every line.
  pc.Draw(1, 1, 0xDB, 0x01);
  for (int y = 14; y < 28; ++y) {
    EXPECT_EQ(pc.Pixel(9, y), 1);
    EXPECT_EQ(pc.Pixel(16, y), 1);
    EXPECT_EQ(pc.Pixel(17, y), 0);
    EXPECT_EQ(pc.Pixel(18, y), 0);  // the next cell
  }
  EXPECT_EQ(pc.ReadCharacter(1, 1), 0xDB);
}

// How many pixels of the whole screen differ between two pictures.
int PixelsThatDiffer(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  int differ = 0;
  for (size_t at = 0; at < before.size(); ++at) differ += before[at] != after[at] ? 1 : 0;
  return differ;
}

TEST(VideoGraphicsCharacters, ADrawnCellCountsOneChangePerPixelItChanged) {
  struct Draw {
    const char* what;
    uint8_t character, colour;
  };
  // Over a painted cell: a glyph, the same again (nothing changes), another
  // glyph, another colour, XOR twice, a blank.
  const Draw draws[] = {
      {"a glyph", 'A', 0x07},       {"the same again", 'A', 0x07},
      {"another glyph", 'W', 0x07}, {"another colour", 'W', 0x02},
      {"xor", 'H', 0x83},           {"xor back", 'H', 0x83},
      {"a blank", ' ', 0x07},       {"a blank again", ' ', 0x07},
  };
  for (const ModeCase& c : Modes) {
    SCOPED_TRACE(Name(c));
    VideoPc pc(c.machine, c.mode);
    // A cell inside the screen and the last one, which a screen that is not
    // a whole number of cells high cuts off (Hercules: 348 lines of 14).
    const int cells[][2] = {{2, 3}, {pc.Mode().rows - 1, pc.Mode().columns - 1}};
    for (const auto& cell : cells) {
      Paint(pc, cell[0], cell[1], 0x01);
      for (const Draw& draw : draws) {
        SCOPED_TRACE(draw.what);
        const std::vector<uint8_t> before = pc.machine.Video().Pixels();
        const uint64_t count = pc.machine.Video().ChangeCount();
        pc.Draw(cell[0], cell[1], draw.character, draw.colour);
        EXPECT_EQ(pc.machine.Video().ChangeCount() - count,
                  static_cast<uint64_t>(PixelsThatDiffer(before, pc.machine.Video().Pixels())));
      }
    }
  }
}

TEST(VideoGraphicsCharacters, TheSameCharacterAgainRestoresACellChangedInBetween) {
  struct Case {
    const char* what;
    std::function<void(VideoPc&)> change;
  };
  const Case cases[] = {
      {"a pixel",
       [](VideoPc& pc) { pc.SetPixel(3 * pc.Mode().cellWidth, 2 * pc.Mode().cellHeight, 1); }},
      {"a pixel XORed",
       [](VideoPc& pc) {
         pc.SetPixel(3 * pc.Mode().cellWidth + 7, 2 * pc.Mode().cellHeight + 5, 0x81);
       }},
      {"the glyph XORed", [](VideoPc& pc) { pc.Draw(2, 3, 'A', 0x83); }},
      {"a scroll", [](VideoPc& pc) { pc.Int10(0x0601, 0, 0, 0x184F); }},
      {"a mode set", [](VideoPc& pc) { pc.Int10(pc.Mode().number); }},
  };
  for (const ModeCase& m : Modes) {
    SCOPED_TRACE(Name(m));
    VideoPc expected(m.machine, m.mode);
    expected.Draw(2, 3, 'A', 0x07);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      VideoPc pc(m.machine, m.mode);
      pc.Draw(2, 3, 'A', 0x07);
      c.change(pc);
      pc.Draw(2, 3, 'A', 0x07);
      const int w = pc.Mode().cellWidth;
      const int h = pc.Mode().cellHeight;
      for (int y = 2 * h; y < 3 * h; ++y) {
        for (int x = 3 * w; x < 4 * w; ++x) {
          ASSERT_EQ(pc.Pixel(x, y), expected.Pixel(x, y)) << "x " << x << " y " << y;
        }
      }
    }
  }
}

TEST(VideoGraphicsCharacters, CountRepeatsTheCellAlongTheRow) {
  VideoPc pc("vga", 0x12);
  pc.PlaceCursor(4, 77);
  pc.Int10(0x0958, 0x000C, 3);
  EXPECT_EQ(pc.ReadCharacter(4, 77), 'X');
  EXPECT_EQ(pc.ReadCharacter(4, 78), 'X');
  EXPECT_EQ(pc.ReadCharacter(4, 79), 'X');
  EXPECT_EQ(pc.ReadCharacter(4, 76), 0);
  // On into the next row, and no further than the last cell of the screen.
  EXPECT_EQ(pc.ReadCharacter(5, 0), 0);
  pc.PlaceCursor(4, 79);
  pc.Int10(0x0959, 0x000C, 2);
  EXPECT_EQ(pc.ReadCharacter(4, 79), 'Y');
  EXPECT_EQ(pc.ReadCharacter(5, 0), 'Y');
  EXPECT_EQ(pc.ReadCharacter(5, 1), 0);
  pc.PlaceCursor(29, 79);
  pc.Int10(0x095A, 0x000C, 100);
  EXPECT_EQ(pc.ReadCharacter(29, 79), 'Z');
}

TEST(VideoGraphicsCharacters, ReadMatchesTheFontWhateverTheColours) {
  struct Case {
    const char* machine;
    uint8_t mode;
    int row, column;
  };
  const Case cases[] = {
      {"vga", 0x12, 29, 79}, {"vga", 0x10, 24, 0},           {"vga", 0x0D, 12, 39},
      {"cga", 0x06, 3, 40},  {"cga", 0x04, 24, 39},          {"ega-mono", 0x0F, 10, 10},
      {"vga", 0x13, 0, 0},   {"olivetti-cga", 0x40, 24, 79},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " mode " + std::to_string(c.mode));
    VideoPc pc(c.machine, c.mode);
    const int w = pc.Mode().cellWidth;
    const int h = pc.Mode().cellHeight;
    const int x0 = c.column * w;
    const int y0 = c.row * h;
    const Video& video = pc.machine.Video();

    // A blank cell is the glyph of code 0.
    EXPECT_EQ(pc.ReadCharacter(c.row, c.column), 0x00);
    EXPECT_EQ(video.ReadGraphicsCell(c.row, c.column).kind, GraphicsCell::Blank);

    pc.Draw(c.row, c.column, 'g', 0x03);
    EXPECT_EQ(pc.ReadCharacter(c.row, c.column), 'g');
    const GraphicsCell drawn = video.ReadGraphicsCell(c.row, c.column);
    EXPECT_EQ(drawn.kind, GraphicsCell::Character);
    EXPECT_EQ(drawn.character, 'g');

    // One glyph pixel in another colour (where the mode has one): the BIOS
    // still reads the glyph, a person sees no one character in one colour.
    const uint8_t* glyph = video.CellFont().Glyph('g');
    int line = 0;
    while (glyph[line] == 0) ++line;
    int dot = 0;
    while ((glyph[line] & (0x80 >> dot)) == 0) ++dot;
    pc.SetPixel(x0 + dot, y0 + line, 0x02);
    const uint8_t recoloured = pc.Pixel(x0 + dot, y0 + line);
    if (recoloured != 0 && recoloured != drawn.colour) {
      EXPECT_EQ(pc.ReadCharacter(c.row, c.column), 'g');
      EXPECT_EQ(video.ReadGraphicsCell(c.row, c.column).kind, GraphicsCell::Unrecognised);
    }

    // A lone pixel in the corner of a blank cell is no glyph at all.
    const int next = c.column == 0 ? 1 : c.column - 1;
    pc.SetPixel(next * w + 7, y0 + h - 1, 0x01);
    EXPECT_EQ(pc.ReadCharacter(c.row, next), 0x00);
    EXPECT_EQ(video.ReadGraphicsCell(c.row, next).kind, GraphicsCell::Unrecognised);
  }
}

TEST(VideoGraphicsTeletype, DrawsInTheColourOfBlAndScrollsWithColour0) {
  VideoPc pc("vga", 0x12);
  pc.Int10(0x0E48, 0x000E);
  EXPECT_EQ(pc.Int10(0x0300).dx, 0x0001);
  EXPECT_EQ(pc.ReadCharacter(0, 0), 'H');
  EXPECT_EQ(pc.machine.Video().ReadGraphicsCell(0, 0).colour, 0x0E);

  // On the last of the 30 rows a line feed moves every pixel up one cell.
  pc.Draw(29, 0, 'Y', 0x09);
  pc.Draw(28, 0, 'Q', 0x09);
  pc.PlaceCursor(29, 5);
  pc.Int10(0x0E0A, 0x0007);
  EXPECT_EQ(pc.Int10(0x0300).dx, 0x1D05);
  EXPECT_EQ(pc.ReadCharacter(28, 0), 'Y');
  EXPECT_EQ(pc.ReadCharacter(27, 0), 'Q');
  for (int y = 29 * 16; y < 480; ++y) {
    for (int x = 0; x < 640; x += 7) ASSERT_EQ(pc.Pixel(x, y), 0) << x << "," << y;
  }

  // A character in the last column of the last row wraps and scrolls too.
  pc.PlaceCursor(29, 79);
  pc.Int10(0x0E5A, 0x0001);
  EXPECT_EQ(pc.Int10(0x0300).dx, 0x1D00);
  EXPECT_EQ(pc.ReadCharacter(28, 79), 'Z');
  EXPECT_EQ(pc.ReadCharacter(27, 0), 'Y');
}

TEST(VideoGraphicsScroll, WindowMovesBandsOfCellsAndFillsWithBh) {
  VideoPc pc("cga", 0x06);
  pc.Draw(10, 10, 'S', 0x01);
  pc.Draw(10, 16, 'O', 0x01);  // outside the window
  pc.Int10(0x0601, 0x0000, 0x0505, 0x0F0F);
  EXPECT_EQ(pc.ReadCharacter(9, 10), 'S');
  EXPECT_EQ(pc.ReadCharacter(10, 10), 0);
  EXPECT_EQ(pc.ReadCharacter(10, 16), 'O');

  // Clearing with BH=1 lights the window's pixels, and only those.
  pc.Int10(0x0600, 0x0100, 0x0505, 0x0F0F);
  EXPECT_EQ(pc.Pixel(5 * 8, 5 * 8), 1);
  EXPECT_EQ(pc.Pixel(16 * 8 - 1, 16 * 8 - 1), 1);
  EXPECT_EQ(pc.Pixel(5 * 8 - 1, 5 * 8), 0);
  EXPECT_EQ(pc.Pixel(16 * 8, 5 * 8), 0);
  EXPECT_EQ(pc.Pixel(5 * 8, 16 * 8), 0);
  EXPECT_EQ(pc.ReadCharacter(10, 16), 'O');
}

}  // namespace
}  // namespace emu
