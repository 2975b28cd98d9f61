// psf2font: turns Linux console fonts (PSF1, gzip-compressed, with a Unicode
// table) into the emulator's ROM fonts in code page 437 order.
//
//   psf2font OUTPUT.cpp FONT8.psf.gz FONT14.psf.gz FONT16.psf.gz
//
// For every code page 437 character it takes the glyph that the font's
// Unicode table maps to that character's code point (or to a stand-in of the
// same shape), unless that glyph is empty for a character that shows ink.  A character the font
// lacks is borrowed from the font of the nearest other height, scaled; one that no font has stays
// blank.  The tool says per font how many were missing and which.
//
// PSF1 layout: magic 36h 04h, a mode byte (bit 0: 512 glyphs, bit 1: Unicode
// table follows, bit 2: the table holds sequences), the glyph height in bytes
// (one byte per scan line), the glyphs, then per glyph a list of 16-bit
// little-endian code points ended by FFFFh, FFFEh opening combining sequences.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "emu/video/cp437.h"

namespace {

constexpr uint8_t PsfMagic0 = 0x36;
constexpr uint8_t PsfMagic1 = 0x04;
constexpr uint8_t Mode512 = 0x01;
constexpr uint8_t ModeHasTable = 0x02;
constexpr size_t HeaderBytes = 4;
constexpr uint16_t TableSeparator = 0xFFFF;
constexpr uint16_t TableSequenceStart = 0xFFFE;
constexpr int CharacterCount = 256;
constexpr const char* PackageHint = "install the Debian package console-setup-linux";

struct PsfFont {
  int height = 0;
  int glyphCount = 0;
  std::vector<uint8_t> glyphs;
  std::map<char32_t, int> glyphOfCodePoint;  // the first glyph that maps a code point
};

std::optional<std::vector<uint8_t>> ReadGzip(const std::string& path, std::string& error) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open " + path + " (" + PackageHint + ")";
    return std::nullopt;
  }
  std::vector<uint8_t> data;
  uint8_t buffer[8192];
  int got = 0;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0)
    data.insert(data.end(), buffer, buffer + got);
  const bool failed = got < 0;
  gzclose(file);
  if (failed) {
    error = "cannot decompress " + path;
    return std::nullopt;
  }
  return data;
}

std::optional<PsfFont> ParsePsf1(const std::vector<uint8_t>& data, const std::string& path,
                                 std::string& error) {
  if (data.size() < HeaderBytes || data[0] != PsfMagic0 || data[1] != PsfMagic1) {
    error = path + " is not a PSF1 font";
    return std::nullopt;
  }
  const uint8_t mode = data[2];
  PsfFont font;
  font.height = data[3];
  font.glyphCount = (mode & Mode512) ? 512 : 256;
  const size_t glyphBytes = static_cast<size_t>(font.glyphCount) * font.height;
  if ((mode & ModeHasTable) == 0) {
    error = path + " has no Unicode table";
    return std::nullopt;
  }
  if (data.size() < HeaderBytes + glyphBytes) {
    error = path + " is truncated";
    return std::nullopt;
  }
  font.glyphs.assign(data.begin() + HeaderBytes, data.begin() + HeaderBytes + glyphBytes);
  size_t at = HeaderBytes + glyphBytes;
  for (int glyph = 0; glyph < font.glyphCount; ++glyph) {
    bool inSequence = false;
    for (;;) {
      if (at + 2 > data.size()) {
        error = path + ": the Unicode table is truncated";
        return std::nullopt;
      }
      const uint16_t value = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
      at += 2;
      if (value == TableSeparator) break;
      if (value == TableSequenceStart) {
        inSequence = true;
        continue;
      }
      // Combining sequences describe composed characters, not a plain code point.
      if (!inSequence) font.glyphOfCodePoint.emplace(value, glyph);
    }
  }
  return font;
}

// Stand-ins for symbols that some console fonts lack: the same shape under
// another code point.
struct Alternative {
  uint8_t character;
  char32_t codePoint;
};
constexpr Alternative Alternatives[] = {
    {0x10, 0x25B6},  // black right-pointing triangle for the pointer
    {0x11, 0x25C0},  // black left-pointing triangle for the pointer
};

// Code page 437's blank characters: NUL, the space and the no-break space.
bool ShowsNothing(uint8_t character) {
  return character == 0x00 || character == 0x20 || character == 0xFF;
}

bool BlankGlyph(const PsfFont& font, int glyph) {
  const auto first = font.glyphs.begin() + static_cast<ptrdiff_t>(glyph) * font.height;
  return std::all_of(first, first + font.height, [](uint8_t bits) { return bits == 0; });
}

std::optional<int> GlyphOf(const PsfFont& font, uint8_t character) {
  // Some fonts map a code point to an empty glyph (Uni2-VGA14 does so for
  // the pilcrow); such a glyph counts as missing.
  const auto usable = [&](int glyph) {
    return ShowsNothing(character) || !BlankGlyph(font, glyph);
  };
  const auto found = font.glyphOfCodePoint.find(emu::cp437::ToUnicode[character]);
  if (found != font.glyphOfCodePoint.end() && usable(found->second)) return found->second;
  for (const Alternative& alternative : Alternatives) {
    if (alternative.character != character) continue;
    const auto stand = font.glyphOfCodePoint.find(alternative.codePoint);
    if (stand != font.glyphOfCodePoint.end() && usable(stand->second)) return stand->second;
  }
  return std::nullopt;
}

struct Report {
  std::vector<int> borrowed;  // taken from another font, scaled to this height
  std::vector<int> blank;     // in none of the fonts
};

// The 256 glyphs of fonts[index] in code page 437 order.  A character that font
// lacks is borrowed from the nearest other height, scan lines repeated or
// dropped to fit; one that all of them lack stays blank.
std::vector<uint8_t> Cp437Glyphs(const std::vector<PsfFont>& fonts, size_t index, Report& report) {
  const PsfFont& font = fonts[index];
  std::vector<uint8_t> out(static_cast<size_t>(CharacterCount) * font.height, 0);
  for (int character = 0; character < CharacterCount; ++character) {
    uint8_t* glyph = out.data() + static_cast<size_t>(character) * font.height;
    const auto own = GlyphOf(font, static_cast<uint8_t>(character));
    if (own) {
      std::copy_n(font.glyphs.begin() + static_cast<size_t>(*own) * font.height, font.height,
                  glyph);
      continue;
    }
    const PsfFont* donor = nullptr;
    std::optional<int> donorGlyph;
    for (const PsfFont& other : fonts) {
      if (&other == &font) continue;
      const auto found = GlyphOf(other, static_cast<uint8_t>(character));
      if (found && (donor == nullptr ||
                    std::abs(other.height - font.height) < std::abs(donor->height - font.height))) {
        donor = &other;
        donorGlyph = found;
      }
    }
    if (donor == nullptr) {
      report.blank.push_back(character);
      continue;
    }
    report.borrowed.push_back(character);
    const uint8_t* from = donor->glyphs.data() + static_cast<size_t>(*donorGlyph) * donor->height;
    for (int line = 0; line < font.height; ++line)
      glyph[line] = from[line * donor->height / font.height];
  }
  return out;
}

void PrintCharacters(const char* what, const std::vector<int>& characters) {
  std::printf(" %zu %s", characters.size(), what);
  for (const int character : characters) std::printf(" %02Xh", character);
  std::printf(";");
}

void EmitArray(std::ostream& out, const std::string& name, const std::vector<uint8_t>& bytes,
               int height) {
  out << "const uint8_t " << name << "[" << bytes.size() << "] = {\n";
  for (size_t character = 0; character < CharacterCount; ++character) {
    out << "    ";
    for (int line = 0; line < height; ++line) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X,", bytes[character * height + line]);
      out << hex;
    }
    out << "  // " << std::hex << "0x" << character << std::dec << "\n";
  }
  out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: psf2font OUTPUT.cpp FONT8 FONT14 FONT16\n");
    return 2;
  }
  const int expectedHeights[3] = {8, 14, 16};
  const char* arrayNames[3] = {"Glyphs8x8", "Glyphs8x14", "Glyphs8x16"};
  std::vector<PsfFont> fonts;
  for (int index = 0; index < 3; ++index) {
    const std::string path = argv[2 + index];
    std::string error;
    const auto data = ReadGzip(path, error);
    auto font = data ? ParsePsf1(*data, path, error) : std::nullopt;
    if (!font) {
      std::fprintf(stderr, "psf2font: %s\n", error.c_str());
      return 1;
    }
    if (font->height != expectedHeights[index]) {
      std::fprintf(stderr, "psf2font: %s has %d-line glyphs, expected %d\n", path.c_str(),
                   font->height, expectedHeights[index]);
      return 1;
    }
    fonts.push_back(std::move(*font));
  }
  std::ostringstream out;
  out << "// Generated by psf2font from the console-setup-linux fonts; do not edit.\n"
      << "#include \"emu/video/font_data.h\"\n\nnamespace emu::fontdata {\n\n";
  for (size_t index = 0; index < fonts.size(); ++index) {
    Report report;
    const std::vector<uint8_t> glyphs = Cp437Glyphs(fonts, index, report);
    std::printf("psf2font: 8x%d font from %s: %zu of %d characters missing;", fonts[index].height,
                argv[2 + index], report.borrowed.size() + report.blank.size(), CharacterCount);
    PrintCharacters("borrowed from another height", report.borrowed);
    PrintCharacters("left blank", report.blank);
    std::printf("\n");
    EmitArray(out, arrayNames[index], glyphs, fonts[index].height);
    out << "\n";
  }
  out << "}  // namespace emu::fontdata\n";
  const std::string text = out.str();
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << text;
  if (!file) {
    std::fprintf(stderr, "psf2font: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
