// SPDX-License-Identifier: GPL-2.0-or-later
// Video modes per machine: which requests each adapter's BIOS carries out,
// what a refused request leaves, the geometry and colours of the graphics
// modes, the cell heights of the text modes, and what a mode set resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "emu/machine.h"
#include "tests/emu/video_fixture.h"

namespace emu {
namespace {

class VideoPc : public harness::VideoBiosPc {
 public:
  explicit VideoPc(const char* name) : VideoBiosPc(name) {}

  uint8_t CurrentMode() { return pc::LowByte(Int10(0x0F00).ax); }
  uint8_t Columns() { return pc::HighByte(Int10(0x0F00).ax); }
  // The cursor of page 0 as AH=03h reports it: row high, column low.
  uint16_t CursorWord() { return Int10(0x0300).dx; }
};

// Every mode number the BIOS of some machine knows, and two it never does.
std::vector<uint8_t> RequestedModes() {
  std::vector<uint8_t> modes;
  for (uint8_t mode = 0x00; mode <= 0x13; ++mode) modes.push_back(mode);
  modes.push_back(0x40);
  modes.push_back(0x14);
  modes.push_back(0x7F);
  return modes;
}

uint8_t ColumnsOf(uint8_t mode) {
  const bool forty = mode <= 0x01 || mode == 0x04 || mode == 0x05 || mode == 0x0D || mode == 0x13;
  return forty ? 40 : 80;
}

TEST(VideoModes, EachMachineSetsItsModesAndRefusesTheRest) {
  struct Case {
    const char* machine;
    std::vector<uint8_t> sets;
    // The system BIOS of a monochrome adapter answers every other request
    // with a fresh mode 7.
    bool otherwiseMode7;
  };
  const std::vector<uint8_t> cga = {0, 1, 2, 3, 4, 5, 6};
  const std::vector<uint8_t> ega = {0, 1, 2, 3, 4, 5, 6, 0x0D, 0x0E, 0x0F, 0x10};
  const std::vector<uint8_t> vga = {0,    1,    2,    3,    4,    5,    6,   7,
                                    0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13};
  const auto with40h = [](std::vector<uint8_t> modes) {
    modes.push_back(0x40);
    return modes;
  };
  const Case cases[] = {
      {"mda", {7}, true},
      {"hercules", {7}, true},
      {"hercules-driver", {7, 8}, true},
      {"cga", cga, false},
      {"ega", ega, false},
      {"ega-64k", ega, false},
      {"ega-200", {0, 1, 2, 3, 4, 5, 6, 0x0D, 0x0E}, false},
      {"ega-mono", {7, 0x0F}, false},
      {"vga", vga, false},
      {"vga-mono", vga, false},
      {"mcga", {0, 1, 2, 3, 4, 5, 6, 0x11, 0x13}, false},
      {"olivetti-cga", with40h(cga), false},
      {"olivetti-ega", with40h(ega), false},
      {"olivetti-vga", with40h(vga), false},
  };
  for (const Case& c : cases) {
    for (const uint8_t mode : RequestedModes()) {
      SCOPED_TRACE(std::string(c.machine) + " mode " + std::to_string(mode));
      VideoPc pc(c.machine);
      const uint8_t before = pc.CurrentMode();
      // A mark on the start-up screen, and the cursor moved away from home.
      pc.Int10(0x0200, 0, 0, 0x0505);
      pc.Int10(0x0958, 0x001E, 1);
      pc.Int10(0x0200, 0, 0, 0x0506);

      pc.Int10(mode);

      const bool sets = std::find(c.sets.begin(), c.sets.end(), mode) != c.sets.end();
      const Video& video = pc.machine.Video();
      if (sets || c.otherwiseMode7) {
        const uint8_t expected = sets ? mode : 7;
        EXPECT_EQ(pc.CurrentMode(), expected);
        EXPECT_EQ(video.Mode().number, expected);
        EXPECT_EQ(pc.Columns(), ColumnsOf(expected));
        EXPECT_EQ(pc.machine.Peek(0x40, 0x49), expected);
        EXPECT_EQ(pc.CursorWord(), 0x0000);
        // The new screen is blank: text cells are blanks in 07h, graphics
        // cells have no pixel set.
        EXPECT_EQ(video.ReadGraphicsCell(5, 5).kind, GraphicsCell::Blank);
        if (!video.Mode().graphics) {
          EXPECT_EQ(video.TextAttribute(5, 5), 0x07);
        }
      } else {
        EXPECT_EQ(pc.CurrentMode(), before);
        EXPECT_EQ(video.TextCharacter(5, 5), 'X');
        EXPECT_EQ(video.TextAttribute(5, 5), 0x1E);
        EXPECT_EQ(pc.CursorWord(), 0x0506);
      }
    }
  }
}

TEST(VideoModes, GraphicsModesHaveTheirSizeCellsAndColours) {
  struct Case {
    const char* machine;
    uint8_t mode;
    uint16_t width, height;
    uint8_t columns, rows, cellHeight;
    uint8_t colour7FhReadsAs;  // the mode's highest colour, or 7Fh itself
  };
  const Case cases[] = {
      {"hercules-driver", 0x08, 720, 348, 80, 25, 14, 1},
      {"cga", 0x06, 640, 200, 80, 25, 8, 1},
      {"cga", 0x04, 320, 200, 40, 25, 8, 3},
      {"ega", 0x10, 640, 350, 80, 25, 14, 15},
      {"ega-64k", 0x10, 640, 350, 80, 25, 14, 3},
      {"ega-200", 0x0E, 640, 200, 80, 25, 8, 15},
      {"ega-mono", 0x0F, 640, 350, 80, 25, 14, 3},
      {"vga", 0x12, 640, 480, 80, 30, 16, 15},
      {"vga", 0x11, 640, 480, 80, 30, 16, 1},
      {"vga", 0x06, 640, 200, 80, 25, 8, 1},
      {"vga", 0x0D, 320, 200, 40, 25, 8, 15},
      {"vga", 0x13, 320, 200, 40, 25, 8, 127},
      {"vga-mono", 0x0F, 640, 350, 80, 25, 14, 3},
      {"mcga", 0x11, 640, 480, 80, 30, 16, 1},
      {"olivetti-cga", 0x40, 640, 400, 80, 25, 16, 1},
      {"olivetti-ega", 0x40, 640, 400, 80, 25, 16, 1},
      {"olivetti-vga", 0x12, 640, 480, 80, 30, 16, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " mode " + std::to_string(c.mode));
    VideoPc pc(c.machine);
    pc.Int10(c.mode);
    const VideoMode& mode = pc.machine.Video().Mode();
    ASSERT_EQ(mode.number, c.mode);
    EXPECT_TRUE(mode.graphics);
    EXPECT_EQ(mode.width, c.width);
    EXPECT_EQ(mode.height, c.height);
    EXPECT_EQ(pc.Columns(), c.columns);
    EXPECT_EQ(pc.machine.PeekWord(0x40, 0x4A), c.columns);
    EXPECT_EQ(pc.machine.Peek(0x40, 0x84), c.rows - 1);
    EXPECT_EQ(pc.machine.Peek(0x40, 0x85), c.cellHeight);

    // The bottom-right pixel exists; colour 7Fh is cut to the mode's colours.
    const uint16_t right = static_cast<uint16_t>(c.width - 1);
    const uint16_t bottom = static_cast<uint16_t>(c.height - 1);
    pc.Int10(0x0C7F, 0, right, bottom);
    EXPECT_EQ(pc::LowByte(pc.Int10(0x0D00, 0, right, bottom).ax), c.colour7FhReadsAs);
    // Just past the edges nothing is written and nothing reads back.
    pc.Int10(0x0C01, 0, c.width, bottom);
    pc.Int10(0x0C01, 0, right, c.height);
    EXPECT_EQ(pc::LowByte(pc.Int10(0x0D00, 0, c.width, bottom).ax), 0);
    EXPECT_EQ(pc::LowByte(pc.Int10(0x0D00, 0, right, c.height).ax), 0);
    EXPECT_EQ(pc.machine.Video().Pixel(0, bottom), 0);

    // The last character cell of the grid takes a character that reads back.
    pc.Int10(0x0200, 0, 0, pc::MakeWord(static_cast<uint8_t>(c.rows - 1), c.columns - 1));
    pc.Int10(0x0957, 0x0001, 1);
    EXPECT_EQ(pc::LowByte(pc.Int10(0x0800).ax), 'W');
  }
}

TEST(VideoModes, TextModesHaveTheAdaptersCellHeightAndCursorShape) {
  struct Case {
    const char* machine;
    uint8_t mode;
    uint8_t cellHeight;
    uint16_t cursorShape;  // start line high, end line low
  };
  const Case cases[] = {
      {"cga", 3, 8, 0x0607},       {"cga", 1, 8, 0x0607},       {"ega", 3, 14, 0x0607},
      {"ega-200", 3, 8, 0x0607},   {"ega-mono", 7, 14, 0x0B0C}, {"vga", 3, 16, 0x0607},
      {"vga", 7, 16, 0x0B0C},      {"mcga", 3, 16, 0x0607},     {"mda", 7, 14, 0x0B0C},
      {"hercules", 7, 14, 0x0B0C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " mode " + std::to_string(c.mode));
    VideoPc pc(c.machine);
    // A hidden block cursor first: the mode set puts the mode's own back.
    pc.Int10(0x0100, 0, 0x200F);
    pc.Int10(c.mode);
    ASSERT_EQ(pc.CurrentMode(), c.mode);
    EXPECT_FALSE(pc.machine.Video().Mode().graphics);
    EXPECT_EQ(pc.machine.Video().Mode().cellHeight, c.cellHeight);
    EXPECT_EQ(pc.Int10(0x0300).cx, c.cursorShape);
    EXPECT_TRUE(pc.machine.Video().CursorVisible());
  }
}

TEST(VideoModes, KeepMemoryBitKeepsTheScreenWhereTheBiosKnowsIt) {
  struct Case {
    const char* machine;
    uint8_t mode;
    bool kept;
  };
  for (const Case& c :
       {Case{"vga", 3, true}, Case{"ega", 3, true}, Case{"mda", 7, false}, Case{"cga", 3, false}}) {
    SCOPED_TRACE(c.machine);
    VideoPc pc(c.machine);
    pc.Int10(0x0200, 0, 0, 0x0203);
    pc.Int10(0x094B, 0x0070, 1);
    pc.Int10(static_cast<uint16_t>(0x80 | c.mode));
    EXPECT_EQ(pc.machine.Video().TextCharacter(2, 3), c.kept ? 'K' : ' ');
    // EGA and VGA report the bit with the mode until the next mode set.
    EXPECT_EQ(pc.CurrentMode(), c.kept ? 0x80 | c.mode : c.mode);
    pc.Int10(c.mode);
    EXPECT_EQ(pc.CurrentMode(), c.mode);
    EXPECT_EQ(pc.machine.Video().TextCharacter(2, 3), ' ');
  }
}

TEST(VideoModes, GraphicsKeepMemoryKeepsThePixelsOfTheSameScreenSize) {
  VideoPc pc("vga");
  pc.Int10(0x0012);
  pc.Int10(0x0C05, 0, 100, 100);
  pc.Int10(0x0092);
  EXPECT_EQ(pc.machine.Video().Pixel(100, 100), 5);
  pc.Int10(0x0012);
  EXPECT_EQ(pc.machine.Video().Pixel(100, 100), 0);
}

}  // namespace
}  // namespace emu
