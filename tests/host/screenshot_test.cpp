// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/outputs/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <filesystem>

#include "tests/support/program_pc.h"
#include "tests/support/run_executable.h"

namespace host {
namespace {

// Encodes hand-made images and emulated screens as PNG and decodes them again with libpng, so that
// an independent reader judges the encoder. EncodePng gives the bytes directly, while
// WriteScreenshot goes through a file; DecodePng then pulls either through ReadFromMemory into
// this struct. Indices stay unconverted, which lets a test compare them with the source pixels and
// check the palette on its own. The colour type starts at -1, a value no decoded PNG has.
struct DecodedPng {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int colourType = -1;
  std::vector<png_color> palette;
  std::vector<uint8_t> indices;  // one byte per pixel, unpacked
};

// Borrows the PNG bytes, which must outlive the decoding; position is the offset of the next
// unread byte.
struct Reader {
  const std::string* bytes;
  size_t position;
};

// libpng expects exactly count bytes from each call. When fewer are left, png_error does not
// return but jumps to the setjmp in DecodePng, so the copy never reads past the end.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (reader->position + count > reader->bytes->size()) png_error(png, "truncated");
  std::memcpy(out, reader->bytes->data() + reader->position, count);
  reader->position += count;
}

// Reads a PNG with libpng's own reader, keeping palette indices as they are.
bool DecodePng(const std::string& bytes, DecodedPng& decoded) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Reader reader{&bytes, 0};
  // Any libpng error from here on comes back to this point with a non-zero value, so the jump has
  // to be set before the first read. On failure, decoded may be partly filled.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_read_info(png, info);
  int bitDepth = 0;
  png_get_IHDR(png, info, &decoded.width, &decoded.height, &bitDepth, &decoded.colourType, nullptr,
               nullptr, nullptr);
  png_colorp palette = nullptr;
  int paletteSize = 0;
  // The palette belongs to libpng and goes away with the read struct, so it is copied here.
  if (png_get_PLTE(png, info, &palette, &paletteSize) != 0) {
    decoded.palette.assign(palette, palette + paletteSize);
  }
  // Spreads 1, 2 and 4-bit indices over whole bytes without scaling them: index 3 stays 3. It has
  // to be requested before png_read_update_info, which fixes the row layout.
  if (bitDepth < 8) png_set_packing(png);
  png_read_update_info(png, info);
  // A palette row now takes one byte per pixel, so a 13 by 7 image needs 91 bytes.
  decoded.indices.resize(static_cast<size_t>(decoded.width) * decoded.height);
  for (png_uint_32 y = 0; y < decoded.height; ++y) {
    png_read_row(png, decoded.indices.data() + static_cast<size_t>(y) * decoded.width, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Rows follow each other without padding: (100, 50) in an image 640 wide is index 50 * 640 + 100 =
// 32100. The coordinates must lie inside the image, as nothing checks them here.
uint8_t At(const DecodedPng& image, int x, int y) {
  return image.indices[static_cast<size_t>(y) * image.width + x];
}

TEST(Screenshot, PngKeepsIndicesAndPalette) {
  IndexedImage image;
  image.width = 3;
  image.height = 2;
  image.pixels = {0, 1, 2, 4, 3, 0};
  image.palette = {{0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {170, 85, 0}, {255, 255, 255}};
  std::string png;
  std::string error;
  ASSERT_TRUE(EncodePng(image, png, error)) << error;
  DecodedPng decoded;
  ASSERT_TRUE(DecodePng(png, decoded));
  EXPECT_EQ(decoded.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(decoded.width, 3u);
  EXPECT_EQ(decoded.height, 2u);
  EXPECT_EQ(decoded.indices, image.pixels);
  // Five colours need 4-bit pixels, which could address 16; the palette must still hold just the
  // five given.
  ASSERT_EQ(decoded.palette.size(), 5u);
  // Three different channel values reveal a swapped order.
  EXPECT_EQ(decoded.palette[3].red, 170);
  EXPECT_EQ(decoded.palette[3].green, 85);
  EXPECT_EQ(decoded.palette[3].blue, 0);
}

// Images that exercise the encoder's paths: every bit depth, rows whose
// width does not fill the last byte, long runs, rows repeated from further
// back than a run, and data that does not repeat, over more than the
// compressor's 32 KB window.  libpng's reader must give back every index.
TEST(Screenshot, PngEncoderRoundTripsThroughLibpng) {
  struct Case {
    const char* name;
    int width;
    int height;
    int colours;
    uint8_t (*pixel)(int x, int y, int colours);
  };
  // At 2 bits, 13 pixels take 26 bits and leave the fourth byte of a row partly filled. The image
  // without repeats has 640 * 480 = 307200 bytes, far more than the window.
  const Case cases[] = {
      {"one pixel, two colours", 1, 1, 2, [](int, int, int) -> uint8_t { return 1; }},
      {"stripes at 2 bits, odd width", 13, 7, 4,
       [](int x, int, int n) { return static_cast<uint8_t>(x % n); }},
      {"text-like at 4 bits", 720, 400, 16,
       [](int x, int y, int n) { return static_cast<uint8_t>(((x / 9) * 7 + (y / 16) * 3) % n); }},
      {"flat 256 colours, 8 bits", 320, 200, 256, [](int, int, int) -> uint8_t { return 200; }},
      {"no repeats, 8 bits", 640, 480, 256,
       [](int x, int y, int) {
         // The sum stays below 56 million, well inside an int, and the cast keeps its low 8 bits.
         return static_cast<uint8_t>((x * 7919 + y * 104729 + x * y) >> 3);
       }},
      {"sparse marks, 1 bit", 640, 350, 2,
       [](int x, int y, int) { return static_cast<uint8_t>((x * y) % 97 == 1); }},
  };
  for (const Case& c : cases) {
    IndexedImage image;
    image.width = c.width;
    image.height = c.height;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) image.pixels.push_back(c.pixel(x, y, c.colours));
    }
    for (int i = 0; i < c.colours; ++i) {
      // Red alone makes every entry distinct. Blue wraps: for i = 100, 300 becomes 44.
      image.palette.push_back(
          {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3)});
    }
    std::string png;
    std::string error;
    ASSERT_TRUE(EncodePng(image, png, error)) << c.name << ": " << error;
    DecodedPng decoded;
    ASSERT_TRUE(DecodePng(png, decoded)) << c.name;
    EXPECT_EQ(decoded.width, static_cast<png_uint_32>(c.width)) << c.name;
    EXPECT_EQ(decoded.height, static_cast<png_uint_32>(c.height)) << c.name;
    EXPECT_EQ(decoded.indices, image.pixels) << c.name;
    ASSERT_EQ(decoded.palette.size(), static_cast<size_t>(c.colours)) << c.name;
    // The last entry shows that the palette is neither cut nor shifted: green is 254 with 2
    // colours and 0 with 256.
    EXPECT_EQ(decoded.palette.back().green, 255 - (c.colours - 1)) << c.name;
  }
}

// The sizes lie just outside the 1 to 256 entries a PNG palette can have; 256 itself passes in the
// round trip above. The second message must replace the first, since both calls share one string.
TEST(Screenshot, PngRefusesAPaletteItCannotHold) {
  IndexedImage image;
  image.width = 1;
  image.height = 1;
  image.pixels = {0};
  std::string png;
  std::string error;
  EXPECT_FALSE(EncodePng(image, png, error));
  EXPECT_EQ(error, "a palette of 0 colours");
  image.palette.assign(257, emu::Rgb{1, 2, 3});
  EXPECT_FALSE(EncodePng(image, png, error));
  EXPECT_EQ(error, "a palette of 257 colours");
}

// Runs as the program inside the emulated PC. BIOS video function 0x0C plots one pixel, with the
// colour in AL, the column in CX and the row in DX; colour 12 gives AX = 0x0C0C. The second point
// is the last pixel of a 640 by 480 screen, where an error of one in width or height would show.
void PlotTwoPixels() {
  for (const auto& [x, y, colour] : {std::tuple{100, 50, 12}, std::tuple{639, 479, 15}}) {
    pc::Registers registers{};
    registers.ax = static_cast<uint16_t>(0x0C00 | colour);
    registers.cx = static_cast<uint16_t>(x);
    registers.dx = static_cast<uint16_t>(y);
    pc::Interrupt(0x10, registers);
  }
  pc::Exit(0);
}

TEST(Screenshot, GraphicsModeAtNativeResolution) {
  harness::ProgramPc pc("shot", "vga", 0x12);
  ASSERT_TRUE(pc.prepared);
  ASSERT_EQ(pc.Run(PlotTwoPixels, emu::NeverNs).exitCode, 0);
  const emu::Machine& machine = pc.machine;
  const auto folder = harness::FreshFolder("screenshot");
  const std::string path = (folder / "screen.png").string();
  std::string error;
  ASSERT_TRUE(WriteScreenshot(path, machine, error)) << error;

  DecodedPng decoded;
  ASSERT_TRUE(DecodePng(harness::ReadFile(path), decoded));
  EXPECT_EQ(decoded.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(decoded.width, 640u);
  EXPECT_EQ(decoded.height, 480u);
  ASSERT_EQ(decoded.palette.size(), 16u);
  EXPECT_EQ(At(decoded, 100, 50), 12);
  EXPECT_EQ(At(decoded, 639, 479), 15);
  // The neighbour stays background, so a pixel must not be doubled or smeared.
  EXPECT_EQ(At(decoded, 101, 50), 0);
  // The expected colour is read from the machine, so the test follows whatever palette the mode
  // sets.
  const emu::Rgb twelve = machine.Video().PaletteColour(12);
  EXPECT_EQ(decoded.palette[12].red, twelve.r);
  EXPECT_EQ(decoded.palette[12].green, twelve.g);
  EXPECT_EQ(decoded.palette[12].blue, twelve.b);
  std::filesystem::remove_all(folder);
}

TEST(Screenshot, TextModeDrawnWithTheFontInTheAttributesColours) {
  // No program is run: the prepared screen itself is drawn. Attribute 0x1E holds foreground 0x0E
  // in its low half and background 0x01 in its high half.
  harness::ProgramPc pc("shot", "vga", 3, 0x1E);
  ASSERT_TRUE(pc.prepared);
  const emu::Machine& machine = pc.machine;
  const emu::VideoMode& mode = machine.Video().Mode();
  std::string png;
  std::string error;
  ASSERT_TRUE(EncodePng(RenderScreen(machine.Video()), png, error)) << error;
  DecodedPng decoded;
  ASSERT_TRUE(DecodePng(png, decoded));
  EXPECT_EQ(decoded.colourType, PNG_COLOR_TYPE_PALETTE);
  // The cell size comes from the mode, as a cell can be wider than the font's 8 dots.
  EXPECT_EQ(decoded.width, 80u * mode.cellWidth);
  EXPECT_EQ(decoded.height, 25u * mode.cellHeight);

  // Cell (0, 0) holds the prompt's C: the font's pixels in yellow (0x0E) on
  // blue (0x01); a blank cell is all blue.
  const emu::Font& font = machine.Video().CellFont();
  int glyphPixels = 0;
  for (int line = 0; line < mode.cellHeight; ++line) {
    for (int dot = 0; dot < 8; ++dot) {
      // Bit 0x80 is the leftmost dot. The height test comes first so that no row past the end of
      // the glyph is read; such a line must show background.
      const bool lit = line < font.height && (font.Glyph('C')[line] & (0x80 >> dot)) != 0;
      glyphPixels += lit;
      EXPECT_EQ(At(decoded, dot, line), lit ? 0x0E : 0x01) << dot << "," << line;
      EXPECT_EQ(At(decoded, 40 * mode.cellWidth + dot, 10 * mode.cellHeight + line), 0x01);
    }
  }
  // With an empty glyph, every comparison above would pass on a plain blue cell.
  EXPECT_GT(glyphPixels, 10) << "the font has a C";
}

}  // namespace
}  // namespace host
