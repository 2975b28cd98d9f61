// The BIOS fonts built from the console fonts: code page 437 order, the
// shapes of the block characters, and a glyph for every character that the
// graphics-mode read (INT 10h AH=08h) gives back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "emu/machine.h"
#include "emu/video/font.h"

namespace emu {
namespace {

constexpr uint8_t VideoVector = 0x10;

const Font* const Fonts[] = {&Font8x8(), &Font8x14(), &Font8x16()};

bool Blank(const Font& font, uint8_t character) {
  for (int line = 0; line < font.height; ++line) {
    if (font.Glyph(character)[line] != 0) return false;
  }
  return true;
}

TEST(VideoFontData, BlocksAndBlanksStandWhereCodePage437HasThem) {
  for (const Font* font : Fonts) {
    SCOPED_TRACE("height " + std::to_string(font->height));
    const int h = font->height;
    ASSERT_EQ(font->bits.size(), static_cast<size_t>(256 * h));
    EXPECT_TRUE(Blank(*font, 0x00));
    EXPECT_TRUE(Blank(*font, 0x20));
    EXPECT_TRUE(Blank(*font, 0xFF));  // the no-break space
    for (int line = 0; line < h; ++line) {
      SCOPED_TRACE("line " + std::to_string(line));
      EXPECT_EQ(font->Glyph(0xDB)[line], 0xFF);                      // full block
      EXPECT_EQ(font->Glyph(0xDD)[line], 0xF0);                      // left half
      EXPECT_EQ(font->Glyph(0xDE)[line], 0x0F);                      // right half
      EXPECT_EQ(font->Glyph(0xDC)[line], line >= h / 2 ? 0xFF : 0);  // lower half
      EXPECT_EQ(font->Glyph(0xDF)[line], line < h / 2 ? 0xFF : 0);   // upper half
      EXPECT_EQ(font->Glyph(0xB3)[line], font->Glyph(0xB3)[0]);      // the vertical line
    }
    EXPECT_NE(font->Glyph(0xB3)[0], 0);
    // 'l' has no descender, 'p' one: its lowest lit line is lower.
    int lowestL = 0;
    int lowestP = 0;
    for (int line = 0; line < h; ++line) {
      if (font->Glyph('l')[line] != 0) lowestL = line;
      if (font->Glyph('p')[line] != 0) lowestP = line;
    }
    EXPECT_GT(lowestP, lowestL);
  }
}

TEST(VideoFontData, EveryCharacterBesideTheBlanksHasAGlyphOfItsOwn) {
  for (const Font* font : Fonts) {
    SCOPED_TRACE("height " + std::to_string(font->height));
    for (int a = 0x01; a <= 0xFE; ++a) {
      if (a == 0x20) continue;
      SCOPED_TRACE(a);
      EXPECT_FALSE(Blank(*font, static_cast<uint8_t>(a)));
    }
    // Printable ASCII must read back as itself: no two share a glyph.
    for (int a = 0x21; a <= 0x7E; ++a) {
      for (int b = a + 1; b <= 0x7E; ++b) {
        EXPECT_NE(std::memcmp(font->Glyph(static_cast<uint8_t>(a)),
                              font->Glyph(static_cast<uint8_t>(b)), font->height),
                  0)
            << a << " and " << b;
      }
    }
  }
}

TEST(VideoFontData, EveryCharacterDrawnReadsBackInEachCellHeight) {
  struct Case {
    const char* machine;
    uint8_t mode;
  };
  for (const Case& c : {Case{"cga", 0x06}, Case{"ega", 0x10}, Case{"vga", 0x12}}) {
    SCOPED_TRACE(c.machine);
    Machine machine(*FindMachine(c.machine));
    pc::Registers set{};
    set.ax = c.mode;
    machine.CallVector(VideoVector, set);
    const Font& font = machine.Display().CellFont();
    for (int character = 0; character <= 0xFF; ++character) {
      SCOPED_TRACE(character);
      pc::Registers write{};
      write.ax = pc::MakeWord(0x09, static_cast<uint8_t>(character));
      write.bx = 0x0001;
      write.cx = 1;
      machine.CallVector(VideoVector, write);
      pc::Registers read{};
      read.ax = 0x0800;
      machine.CallVector(VideoVector, read);
      const uint8_t got = pc::LowByte(read.ax);
      // The lowest code with this glyph: the character itself unless an
      // earlier one looks the same (the blanks 20h and FFh read as 0).
      EXPECT_LE(got, character);
      EXPECT_EQ(
          std::memcmp(font.Glyph(got), font.Glyph(static_cast<uint8_t>(character)), font.height),
          0);
      if (character >= 0x21 && character <= 0x7E) {
        EXPECT_EQ(got, character);
      }
    }
  }
}

}  // namespace
}  // namespace emu
