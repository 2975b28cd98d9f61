// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS fonts: the glyphs of the VGA BIOS in Debian's vgabios package, as
// the tables hold them, as the ROM holds them and as INT 10h draws them in the
// graphics modes, and the graphics-mode read (INT 10h AH=08h) that matches
// cells against them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "emu/machine.h"
#include "emu/video/font.h"
#include "tests/emu/video_fixture.h"

namespace emu {
namespace {

using harness::VideoBiosPc;
using harness::VideoVector;

const Font* const Fonts[] = {&Font8x8(), &Font8x14(), &Font8x16()};

// Glyphs written out as that BIOS has them: the zero with its slash, and a
// box-drawing corner whose lines run on to the cell's edges.
struct WrittenGlyph {
  const Font& font;
  uint8_t character;
  std::vector<uint8_t> lines;
};
const WrittenGlyph WrittenGlyphs[] = {
    {Font8x8(), '0', {0x7C, 0xC6, 0xCE, 0xDE, 0xF6, 0xE6, 0x7C, 0x00}},
    {Font8x14(),
     '0',
     {0x00, 0x00, 0x7C, 0xC6, 0xCE, 0xDE, 0xF6, 0xE6, 0xC6, 0xC6, 0x7C, 0x00, 0x00, 0x00}},
    {Font8x16(),
     0xDA,
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18,
      0x18}},
    {Font8x8(), 0xDA, {0x00, 0x00, 0x00, 0x00, 0x1F, 0x18, 0x18, 0x18}},
    {Font8x16(),
     0xC9,
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x3F, 0x30, 0x37, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36,
      0x36}},
};

std::vector<uint8_t> LinesOf(const Font& font, uint8_t character) {
  return {font.Glyph(character), font.Glyph(character) + font.height};
}

TEST(VideoFontData, GlyphsAreThoseOfTheVgaBios) {
  for (const WrittenGlyph& written : WrittenGlyphs) {
    SCOPED_TRACE("8x" + std::to_string(written.font.height) + " character " +
                 std::to_string(written.character));
    EXPECT_EQ(LinesOf(written.font, written.character), written.lines);
  }
}

// The package's font of a height as this test finds it in the image: the
// 256 glyphs around the place where one of the glyphs written out above stands.
std::vector<uint8_t> PackageFont(const std::vector<uint8_t>& image, const Font& font) {
  for (const WrittenGlyph& written : WrittenGlyphs) {
    if (&written.font != &font) continue;
    const size_t fontBytes = 256u * font.height;
    const size_t before = static_cast<size_t>(written.character) * font.height;
    for (auto at =
             std::search(image.begin(), image.end(), written.lines.begin(), written.lines.end());
         at != image.end();
         at = std::search(at + 1, image.end(), written.lines.begin(), written.lines.end())) {
      const size_t offset = static_cast<size_t>(at - image.begin());
      if (offset >= before && offset - before + fontBytes <= image.size()) {
        return {image.begin() + static_cast<ptrdiff_t>(offset - before),
                image.begin() + static_cast<ptrdiff_t>(offset - before + fontBytes)};
      }
    }
  }
  return {};
}

std::vector<uint8_t> ReadImage() {
  std::ifstream file(TRIMSCOPE_VGABIOS_IMAGE, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every character drawn through INT 10h AH=09h in a graphics mode of each cell
// height shows the pixels of the package's glyph, and the ROM font that
// INT 10h AX=1130h points at holds the same bytes.
TEST(VideoFontData, GraphicsTextAndRomFontsShowThePackagesGlyphs) {
  const std::vector<uint8_t> image = ReadImage();
  ASSERT_FALSE(image.empty()) << "cannot read " << TRIMSCOPE_VGABIOS_IMAGE;
  struct Case {
    const char* machine;
    uint8_t mode;
    const Font& font;
    uint8_t fontInfoSelector;  // BH of INT 10h AX=1130h
  };
  const Case cases[] = {
      {"cga", 0x06, Font8x8(), 0x03},
      {"ega", 0x10, Font8x14(), 0x02},
      {"vga", 0x12, Font8x16(), 0x06},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    const std::vector<uint8_t> package = PackageFont(image, c.font);
    ASSERT_EQ(package.size(), 256u * c.font.height) << "no 8x" << int{c.font.height} << " font";
    VideoBiosPc pc(c.machine);
    pc.Int10(c.mode);
    const int h = c.font.height;
    for (int character = 0; character <= 0xFF; ++character) {
      const int row = character / 64;
      const int column = character % 64;
      pc.PlaceCursor(row, column);
      pc.Int10(pc::MakeWord(0x09, static_cast<uint8_t>(character)), 0x0001, 1);
      for (int line = 0; line < h; ++line) {
        uint8_t drawn = 0;
        for (int dot = 0; dot < 8; ++dot) {
          if (pc.machine.Video().Pixel(column * 8 + dot, row * h + line) != 0) {
            drawn = static_cast<uint8_t>(drawn | (0x80 >> dot));
          }
        }
        ASSERT_EQ(drawn, package[static_cast<size_t>(character * h + line)])
            << "character " << character << " line " << line;
      }
    }
    if (c.fontInfoSelector == 0x03) continue;  // the CGA has no font services
    const pc::Registers info = pc.Int10(0x1130, pc::MakeWord(c.fontInfoSelector, 0));
    const uint8_t* rom = pc.machine.Memory() + Machine::Linear(info.es, info.bp);
    EXPECT_TRUE(std::equal(package.begin(), package.end(), rom));
  }
}

TEST(VideoFontData, EveryCharacterBesideTheBlanksHasAGlyphOfItsOwn) {
  for (const Font* font : Fonts) {
    SCOPED_TRACE("height " + std::to_string(font->height));
    const std::vector<uint8_t> blank(font->height, 0);
    for (const int character : {0x00, 0x20, 0xFF}) {
      EXPECT_EQ(LinesOf(*font, static_cast<uint8_t>(character)), blank) << character;
    }
    for (int a = 0x01; a <= 0xFE; ++a) {
      if (a == 0x20) continue;
      EXPECT_NE(LinesOf(*font, static_cast<uint8_t>(a)), blank) << a;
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
    Machine machine(*FindMachineModel(c.machine));
    pc::Registers set{};
    set.ax = c.mode;
    machine.CallVector(VideoVector, set);
    const Font& font = machine.Video().CellFont();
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
