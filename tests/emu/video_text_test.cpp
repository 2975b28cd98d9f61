// SPDX-License-Identifier: GPL-2.0-or-later
// The character services of the video BIOS in text modes: teletype with its
// control characters, wrapping and scrolling; writing a character a number of
// times; scrolling a window; the cursor and its shape; reading a cell; and
// the font information of EGA-class BIOSes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "emu/machine.h"
#include "emu/video/font.h"
#include "tests/emu/video_fixture.h"

namespace emu {
namespace {

using harness::VideoVector;

// Put goes through the BIOS, while Char and Attr read the emulated screen directly, so checks made
// with them do not depend on the read service AH=08h.
class VideoPc : public harness::VideoBiosPc {
 public:
  explicit VideoPc(const char* name = "vga") : VideoBiosPc(name) {}

  // Leaves the cursor on the cell just written, because AH=09h does not advance it; the AH=08h
  // test relies on that. BL carries the attribute, and the count of 1 limits the write to a single
  // cell.
  void Put(uint8_t row, uint8_t column, uint8_t character, uint8_t attribute) {
    PlaceCursor(row, column);
    Int10(pc::MakeWord(0x09, character), attribute, 1);
  }
  std::pair<int, int> Cursor() {
    const uint16_t dx = Int10(0x0300).dx;
    return {pc::HighByte(dx), pc::LowByte(dx)};
  }
  uint8_t Char(int row, int column) const { return machine.Video().TextCharacter(row, column); }
  uint8_t Attr(int row, int column) const { return machine.Video().TextAttribute(row, column); }
};

TEST(VideoTeletype, ControlCharactersMoveTheCursorAndWriteNothing) {
  struct Case {
    const char* name;
    uint8_t row, column, character;
    int rowAfter, columnAfter;
    bool written;
  };
  const Case cases[] = {
      {"printable", 3, 10, 'A', 3, 11, true},
      {"printable in the last column wraps", 3, 79, 'A', 4, 0, true},
      {"carriage return", 3, 10, 0x0D, 3, 0, false},
      {"line feed", 3, 10, 0x0A, 4, 10, false},
      {"backspace", 3, 10, 0x08, 3, 9, false},
      {"backspace at the left edge", 3, 0, 0x08, 3, 0, false},
      {"bell", 3, 10, 0x07, 3, 10, false},
      {"code 0 is a character", 3, 10, 0x00, 3, 11, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VideoPc pc;
    // The Q in colours 1Eh marks the cell the cursor starts on. Control characters must leave it
    // there, backspace included, which moves left without erasing. BL=70h in the teletype call is
    // a colour that must not reach the cell.
    pc.Put(c.row, c.column, 'Q', 0x1E);
    pc.PlaceCursor(c.row, c.column);
    pc.Int10(pc::MakeWord(0x0E, c.character), 0x0070);
    EXPECT_EQ(pc.Cursor(), std::make_pair(c.rowAfter, c.columnAfter));
    EXPECT_EQ(pc.Char(c.row, c.column), c.written ? c.character : 'Q');
    // The teletype writes the character only: the cell keeps its colours.
    EXPECT_EQ(pc.Attr(c.row, c.column), 0x1E);
  }
}

TEST(VideoTeletype, BellSoundsTheSpeakerForAWhileAndStopsIt) {
  VideoPc pc;
  std::vector<std::pair<bool, uint32_t>> changes;
  std::vector<TimeNs> times;
  // Records the speaker changes with their emulated times. The test expects both the on and the
  // off change by the time the BIOS call returns, so the beep's duration passes within the call.
  pc.machine.Timer().onSpeakerChange = [&](TimeNs at, bool on, uint32_t hz) {
    changes.emplace_back(on, hz);
    times.push_back(at);
  };
  pc.Int10(0x0E07);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_TRUE(changes[0].first);
  EXPECT_GT(changes[0].second, 500u);
  EXPECT_LT(changes[0].second, 2000u);
  EXPECT_FALSE(changes[1].first);
  EXPECT_GE(times[1] - times[0], 100 * NsPerMs);
  EXPECT_FALSE(pc.machine.Timer().SpeakerOn());
}

TEST(VideoTeletype, TheBottomRowScrollsTheScreenUpWithTheAttributeUnderTheCursor) {
  struct Case {
    const char* name;
    uint8_t column, character;
    uint8_t fillAttributeAt;  // the column whose attribute fills the new row
    int columnAfter;
  };
  const Case cases[] = {
      {"line feed", 5, 0x0A, 5, 5},
      // The wrap moves the cursor to column 0 before the scroll.
      {"last cell", 79, 'Z', 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VideoPc pc;
    pc.Put(0, 0, 'P', 0x07);
    pc.Put(1, 0, 'T', 0x07);
    pc.Put(24, 0, 'B', 0x2F);
    pc.Put(24, 5, 'C', 0x4E);
    // The line feed starts on the C at column 5, so the new row takes 4Eh. In the other case Z
    // goes into column 79, the cursor wraps to column 0, and the new row takes 2Fh from the B
    // there.
    pc.PlaceCursor(24, c.column);
    pc.Int10(pc::MakeWord(0x0E, c.character));
    EXPECT_EQ(pc.Cursor(), std::make_pair(24, c.columnAfter));
    EXPECT_EQ(pc.Char(0, 0), 'T');
    EXPECT_EQ(pc.Char(23, 0), 'B');
    EXPECT_EQ(pc.Char(23, 5), 'C');
    if (c.character == 'Z') {
      EXPECT_EQ(pc.Char(23, 79), 'Z');
    }
    const uint8_t fill = c.fillAttributeAt == 0 ? 0x2F : 0x4E;
    for (int column = 0; column < 80; ++column) {
      SCOPED_TRACE(column);
      EXPECT_EQ(pc.Char(24, column), ' ');
      EXPECT_EQ(pc.Attr(24, column), fill);
    }
  }
}

TEST(VideoCharacters, WriteRepeatsAlongTheRowAndOnWithoutMovingTheCursor) {
  VideoPc pc;
  pc.Put(3, 3, 'n', 0x07);
  pc.Put(3, 2, 'o', 0x21);
  pc.PlaceCursor(2, 78);
  // Two cells remain in row 2, so the five characters fill columns 78 and 79 and run on into
  // columns 0 to 2 of row 3. The o at (3,2) is the last cell inside the run, the n at (3,3) the
  // first beyond it.
  pc.Int10(0x0941, 0x004F, 5);
  for (const auto& [row, column] : {std::pair{2, 78}, {2, 79}, {3, 0}, {3, 1}, {3, 2}}) {
    SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
    EXPECT_EQ(pc.Char(row, column), 'A');
    EXPECT_EQ(pc.Attr(row, column), 0x4F);
  }
  EXPECT_EQ(pc.Char(3, 3), 'n');
  EXPECT_EQ(pc.Char(2, 77), ' ');
  EXPECT_EQ(pc.Cursor(), std::make_pair(2, 78));

  // AH=0Ah writes the characters and leaves the attributes.
  pc.Int10(0x0A62, 0x0011, 5);
  // The cursor is still at (2,78), so the same five cells are hit: (3,2) now holds b, and its 4Fh
  // shows that BL=11h was ignored.
  EXPECT_EQ(pc.Char(3, 2), 'b');
  EXPECT_EQ(pc.Attr(3, 2), 0x4F);
  EXPECT_EQ(pc.Attr(2, 78), 0x4F);

  // A count of 0 writes nothing.
  pc.Int10(0x0943, 0x0070, 0);
  // A service that wrote once before testing the count would leave a C here.
  EXPECT_EQ(pc.Char(2, 78), 'b');
}

TEST(VideoCharacters, ReadGivesCharacterAndAttributeAtThePagesCursor) {
  VideoPc pc;
  pc.Put(7, 9, 'r', 0x5A);
  pc.Int10(0x0200, 0x0100, 0, 0x0102);  // page 1's cursor elsewhere
  // AH=5Ah is the attribute and AL=72h is the r. Page 1's cursor was set last, at (1,2), so a BIOS
  // with one cursor shared by the pages would read the wrong cell.
  EXPECT_EQ(pc.Int10(0x0800).ax, 0x5A72);
  pc.Int10(0x0200, 0x0000, 0, 0x0708);
  EXPECT_EQ(pc.Int10(0x0800).ax & 0xFF, ' ');
}

// A screen whose every cell tells where it came from.
void FillPattern(VideoPc& pc) {
  uint8_t* memory = pc.machine.Memory();
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      // A cell takes two bytes, character first, so (24,79) lies at offset 3998. Rows become
      // letters A to Y, and the attribute holds the column. The bytes go straight to segment
      // B800h, so the machine must be in an 80-column colour text mode.
      const uint32_t at = Machine::Linear(0xB800, static_cast<uint16_t>((row * 80 + column) * 2));
      memory[at] = static_cast<uint8_t>('A' + row);
      memory[at + 1] = static_cast<uint8_t>(column);
    }
  }
}

TEST(VideoScroll, WindowScrollsUpOrDownOrClearsAndTheRestStays) {
  struct Case {
    const char* name;
    uint16_t ax;
    int top, left, bottom, right;  // as asked
    int rightUsed;                 // clipped to the screen
    int shift;                     // rows the contents move down (negative: up)
    bool cleared;
  };
  const Case cases[] = {
      {"up 2", 0x0602, 5, 10, 10, 20, 20, -2, false},
      {"down 3", 0x0703, 5, 10, 10, 20, 20, 3, false},
      {"up 0 clears", 0x0600, 5, 10, 10, 20, 20, 0, true},
      {"down 0 clears", 0x0700, 5, 10, 10, 20, 20, 0, true},
      {"more lines than the window clears", 0x0609, 5, 10, 10, 20, 20, 0, true},
      {"a window past the right edge stops at it", 0x0601, 0, 70, 24, 200, 79, -1, false},
      {"the whole screen", 0x0601, 0, 0, 24, 79, 79, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VideoPc pc;
    FillPattern(pc);
    // BH=1Eh is the attribute for the emptied rows. CX holds the upper left corner and DX the
    // lower right, row in the high byte.
    pc.Int10(c.ax, 0x1E00, pc::MakeWord(static_cast<uint8_t>(c.top), static_cast<uint8_t>(c.left)),
             pc::MakeWord(static_cast<uint8_t>(c.bottom), static_cast<uint8_t>(c.right)));
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        const bool inside =
            row >= c.top && row <= c.bottom && column >= c.left && column <= c.rightUsed;
        // The row this line's contents came from. With "up 2", row 5 shows old row 7, while row 9
        // would need row 11, below the window's bottom at 10, so it is blank. Movement is
        // vertical, so a moved cell keeps its column attribute.
        const int source = row - c.shift;
        uint8_t character = static_cast<uint8_t>('A' + row);
        uint8_t attribute = static_cast<uint8_t>(column);
        if (inside && (c.cleared || source < c.top || source > c.bottom)) {
          character = ' ';
          attribute = 0x1E;
        } else if (inside) {
          character = static_cast<uint8_t>('A' + source);
        }
        ASSERT_EQ(pc.Char(row, column), character) << row << "," << column;
        ASSERT_EQ(pc.Attr(row, column), attribute) << row << "," << column;
      }
    }
  }
}

TEST(VideoCursor, PositionPerPageAndShapeWithItsHiddenBit) {
  VideoPc pc;
  pc.Int10(0x0200, 0x0000, 0, 0x0C28);
  pc.Int10(0x0200, 0x0100, 0, 0x0506);
  EXPECT_EQ(pc.Int10(0x0300, 0x0000).dx, 0x0C28);
  EXPECT_EQ(pc.Int10(0x0300, 0x0100).dx, 0x0506);
  // The displayed page is still 0, so the visible cursor is at 12, 40 even though page 1's was set
  // last.
  EXPECT_EQ(pc.machine.Video().CursorRow(), 12);
  EXPECT_EQ(pc.machine.Video().CursorColumn(), 40);

  EXPECT_EQ(pc.Int10(0x0300).cx, 0x0607);
  EXPECT_TRUE(pc.machine.Video().CursorVisible());
  pc.Int10(0x0100, 0, 0x2607);
  EXPECT_EQ(pc.Int10(0x0300).cx, 0x2607);
  EXPECT_FALSE(pc.machine.Video().CursorVisible());
  pc.Int10(0x0100, 0, 0x000D);
  EXPECT_TRUE(pc.machine.Video().CursorVisible());
  EXPECT_EQ(pc.machine.Video().CursorStartLine(), 0);
  EXPECT_EQ(pc.machine.Video().CursorEndLine(), 13);
}

TEST(VideoFont, FontInformationOnEgaClassBiosesPointsAtTheRomFonts) {
  struct Case {
    const char* machine;
    bool answers;
    uint16_t height;  // of the text mode's cells
    bool font16;
  };
  const Case cases[] = {
      {"mda", false, 0, false},          {"hercules", false, 0, false},
      {"cga", false, 0, false},          {"ega", true, 14, false},
      {"ega-200", true, 8, false},       {"ega-mono", true, 14, false},
      {"vga", true, 16, true},           {"mcga", true, 16, true},
      {"olivetti-cga", false, 0, false}, {"olivetti-vga", true, 16, true},
  };
  struct Request {
    uint8_t bh;
    const Font& font;
    uint8_t firstCharacter;  // the character at the pointer
  };
  const Request requests[] = {
      {0x02, Font8x14(), 0x00},
      {0x03, Font8x8(), 0x00},
      {0x04, Font8x8(), 0x80},
      {0x06, Font8x16(), 0x00},
  };
  for (const Case& c : cases) {
    for (const Request& request : requests) {
      SCOPED_TRACE(std::string(c.machine) + " BH=" + std::to_string(request.bh));
      VideoPc pc(c.machine);
      pc::Registers asked{};
      asked.ax = 0x1130;
      asked.bx = pc::MakeWord(request.bh, 0);
      asked.cx = 0x1111;
      asked.dx = 0x2222;
      asked.es = 0x3333;
      asked.bp = 0x4444;
      pc::Registers r = asked;
      pc.machine.CallVector(VideoVector, r);
      if (!c.answers) {
        EXPECT_EQ(r.cx, asked.cx);
        EXPECT_EQ(r.dx, asked.dx);
        EXPECT_EQ(r.es, asked.es);
        EXPECT_EQ(r.bp, asked.bp);
        continue;
      }
      // CX gives the cell height of the mode in force, not that of the font asked for: on vga,
      // BH=02h points at the 8x14 font and still returns 16.
      EXPECT_EQ(r.cx, c.height);
      EXPECT_EQ(pc::LowByte(r.dx), 24);
      // A BIOS without the 8x16 font still fills CX and DL, as checked just above, but must leave
      // ES alone.
      if (request.bh == 0x06 && !c.font16) {
        EXPECT_EQ(r.es, asked.es);
        continue;
      }
      // The glyphs of 'A' (or of its upper-half counterpart) stand where
      // the pointer says.
      const uint8_t character = static_cast<uint8_t>(request.firstCharacter + 'A');
      const uint8_t* expected = request.font.Glyph(character);
      for (int line = 0; line < request.font.height; ++line) {
        const uint16_t offset = static_cast<uint16_t>(r.bp + ('A' * request.font.height) + line);
        ASSERT_EQ(pc.machine.ReadByte(r.es, offset), expected[line]) << "line " << line;
      }
    }
  }
}

TEST(VideoFont, GraphicsModeFontFollowsTheModeAndRowsAreReported) {
  struct Case {
    uint8_t mode;
    uint16_t height;
    uint8_t lastRow;
  };
  // The last row follows from the screen height: 480/16 is 30 rows, so 29; 350/14 and 200/8 are
  // both 25, so 24.
  for (const Case& c : {Case{0x12, 16, 29}, Case{0x10, 14, 24}, Case{0x06, 8, 24}}) {
    SCOPED_TRACE(c.mode);
    VideoPc pc;
    pc.Int10(c.mode);
    const pc::Registers r = pc.Int10(0x1130, 0x0100);
    EXPECT_EQ(r.cx, c.height);
    EXPECT_EQ(pc::LowByte(r.dx), c.lastRow);
    const Font& font = c.height == 16 ? Font8x16() : c.height == 14 ? Font8x14() : Font8x8();
    // Vector 43h holds the address of the graphics font, and BH=01h must report that same pointer.
    // In mode 12h the glyph of 'g' is then found 103 * 16 = 1648 bytes past it.
    const pc::FarAddress vector = pc.machine.PeekVector(0x43);
    EXPECT_EQ(pc::SegmentOf(vector), r.es);
    EXPECT_EQ(pc::OffsetOf(vector), r.bp);
    for (int line = 0; line < c.height; ++line) {
      ASSERT_EQ(pc.machine.ReadByte(r.es, static_cast<uint16_t>(r.bp + 'g' * c.height + line)),
                font.Glyph('g')[line]);
    }
  }
}

}  // namespace
}  // namespace emu
