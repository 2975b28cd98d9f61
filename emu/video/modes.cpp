// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS video modes, the version of each that a machine model shows, and
// setting one (INT 10h AH=00h).  Which modes a model has, and the height and
// width of its text cells, are columns of the machine model table.
//
//   mode  kind      pixels      colours  cells   memory
//   0, 1  text      -           16       40x25   B800
//   2, 3  text      -           16       80x25   B800
//   4, 5  graphics  320x200     4        40x25   B800
//   6     graphics  640x200     2        80x25   B800
//   7     text      -           mono     80x25   B000 (9-dot cells)
//   8     graphics  720x348     2        80x25   Hercules, through its driver
//   0Dh   graphics  320x200     16       40x25   A000
//   0Eh   graphics  640x200     16       80x25   A000
//   0Fh   graphics  640x350     4 mono   80x25   A000
//   10h   graphics  640x350     16 (4 with 64 KB) 80x25
//   11h   graphics  640x480     2        80x30   A000
//   12h   graphics  640x480     16       80x30   A000
//   13h   graphics  320x200     256      40x25   A000
//   40h   graphics  640x400     2        80x25   AT&T/Olivetti
//
// The system BIOS that drives the monochrome adapter and the Hercules card
// sets mode 7 for every request (clearing the screen), as it follows the
// equipment word's monochrome display; the Hercules driver adds mode 8.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "emu/bios_data.h"
#include "emu/machine.h"
#include "emu/video/layout.h"
#include "emu/video/video.h"

namespace emu {

using namespace video;

namespace {

constexpr uint8_t Mode40x25Text = 0x01;
constexpr uint8_t ModeMonoText = 0x07;
constexpr uint8_t ModeHercules = 0x08;
constexpr uint8_t ModeEgaMono = 0x0F;
constexpr uint8_t ModeEga350 = 0x10;
constexpr uint8_t ModeVga256 = 0x13;
constexpr uint8_t ModeOlivetti = 0x40;

constexpr uint16_t Colours256 = 256;

constexpr uint16_t Equipment40Colour = 0x0010;
constexpr uint16_t Equipment80Colour = 0x0020;
constexpr uint16_t EquipmentMono = 0x0030;

// Modes as a VGA shows them; the model's text cells and memory adjust them.
constexpr VideoMode BaseModes[] = {
    {0x00, false, 0, 0, 40, 25, 16, 16, 8, false},
    {0x01, false, 0, 0, 40, 25, 16, 16, 8, false},
    {0x02, false, 0, 0, 80, 25, 16, 16, 8, false},
    {0x03, false, 0, 0, 80, 25, 16, 16, 8, false},
    {0x04, true, 320, 200, 40, 25, 4, 8, 8, false},
    {0x05, true, 320, 200, 40, 25, 4, 8, 8, false},
    {0x06, true, 640, 200, 80, 25, 2, 8, 8, false},
    {0x07, false, 0, 0, 80, 25, 16, 16, 9, true},
    {0x08, true, 720, 348, 80, 25, 2, 14, 9, true},
    {0x0D, true, 320, 200, 40, 25, 16, 8, 8, false},
    {0x0E, true, 640, 200, 80, 25, 16, 8, 8, false},
    {0x0F, true, 640, 350, 80, 25, 4, 14, 8, true},
    {0x10, true, 640, 350, 80, 25, 16, 14, 8, false},
    {0x11, true, 640, 480, 80, 30, 2, 16, 8, false},
    {0x12, true, 640, 480, 80, 30, 16, 16, 8, false},
    {0x13, true, 320, 200, 40, 25, Colours256, 8, 8, false},
    {0x40, true, 640, 400, 80, 25, 2, 16, 8, false},
};

bool InRange(uint8_t mode, uint8_t first, uint8_t last) { return mode >= first && mode <= last; }

// The CGA's mode control register value for modes 0-7, kept at 0040:0065.
constexpr uint8_t CgaModeSelect[8] = {0x2C, 0x28, 0x2D, 0x29, 0x2A, 0x2E, 0x1E, 0x29};
constexpr uint8_t CgaPaletteDefault = 0x30;
constexpr uint8_t CgaPaletteMode6 = 0x3F;

}  // namespace

std::optional<VideoMode> Video::ModeFor(uint8_t number) const {
  if (!model_.modes.Contains(number)) return std::nullopt;
  for (VideoMode mode : BaseModes) {
    if (mode.number != number) continue;
    if (!mode.graphics) {
      mode.cellHeight = model_.textCellHeight;
      if (!mode.monochrome) mode.cellWidth = model_.textCellWidth;
      mode.monoThroughPalette = mode.monochrome && (model_.adapter == AdapterType::Ega ||
                                                    model_.adapter == AdapterType::Vga);
    }
    // Mode 10h needs more than 64 KB for its four planes; with 64 KB two
    // planes pair up and four colours remain.
    if (number == ModeEga350 && model_.videoMemoryKB <= 64) mode.colourCount = 4;
    return mode;
  }
  return std::nullopt;
}

uint16_t Video::PageBytes() const {
  if (!mode_.graphics) return mode_.columns == 40 ? 0x0800 : 0x1000;
  switch (mode_.number) {
    case 0x0D:
      return 0x2000;
    case 0x0F:
    case ModeEga350:
    case ModeHercules:
    case ModeOlivetti:
      return 0x8000;
    case 0x11:
    case 0x12:
      return 0xA000;
    case ModeVga256:
      return 0xFA00;
    default:
      return 0x4000;
  }
}

uint8_t Video::PageCount() const {
  if (mode_.graphics) return 1;
  const uint32_t pages = model_.textWindowBytes / PageBytes();
  return static_cast<uint8_t>(pages > MaxPages ? MaxPages : (pages == 0 ? 1 : pages));
}

uint16_t Video::TextSegment() const {
  return mode_.monochrome ? MonoTextSegment : ColourTextSegment;
}

uint16_t Video::CrtcPort() const { return mode_.monochrome ? MonoCrtcPort : ColourCrtcPort; }

uint16_t Video::EquipmentVideoBits(uint8_t mode) {
  if (mode == ModeMonoText || mode == ModeEgaMono || mode == ModeHercules) return EquipmentMono;
  if (mode <= Mode40x25Text || InRange(mode, 0x04, 0x05) || mode == 0x0D || mode == ModeVga256) {
    return Equipment40Colour;
  }
  return Equipment80Colour;
}

uint8_t Video::ModeForRequest(uint8_t number) const {
  const uint8_t fallback = model_.bios.fallbackMode;
  if (fallback == NoFallbackMode || model_.modes.Contains(number)) return number;
  return fallback;
}

void Video::ClearTextPages() {
  // Whole cells: blanks in the normal attribute.  The pages lie inside one
  // segment and below the ROMs, so they are one run of memory; the first
  // cell is copied over the rest in doubling steps.
  const uint32_t bytes = (static_cast<uint32_t>(PageBytes()) * PageCount() + 1) & ~1u;
  if (bytes == 0) return;
  assert(bytes <= 0x10000 && Machine::Linear(TextSegment(), 0) + bytes <= Machine::MemoryBytes);
  uint8_t* const text = machine_.Memory() + Machine::Linear(TextSegment(), 0);
  text[0] = Blank;
  text[1] = NormalAttribute;
  for (uint32_t done = 2; done < bytes; done *= 2) {
    std::memcpy(text + done, text, std::min(done, bytes - done));
  }
}

bool Video::SetMode(uint8_t number, bool keepMemory) {
  const std::optional<VideoMode> mode = ModeFor(number);
  if (!mode) return false;
  const bool sameSize = mode_.graphics && mode->graphics && mode_.width == mode->width &&
                        mode_.height == mode->height;
  mode_ = *mode;
  if (mode_.graphics) {
    const size_t pixels = static_cast<size_t>(mode_.width) * mode_.height;
    if (!keepMemory || !sameSize) pixels_.assign(pixels, 0);
  } else {
    pixels_.clear();
    if (!keepMemory) ClearTextPages();
  }
  ForgetDrawnCells();

  const uint16_t s = bda::Segment;
  machine_.Poke(s, bda::VideoMode, mode_.number);
  machine_.PokeWord(s, bda::Columns, mode_.columns);
  machine_.PokeWord(s, bda::PageBytes, PageBytes());
  machine_.PokeWord(s, bda::PageOffset, 0);
  for (uint8_t page = 0; page < MaxPages; ++page) machine_.PokeWord(s, bda::Cursors + page * 2, 0);
  const bool monoCursor = mode_.number == ModeMonoText;
  machine_.Poke(s, bda::CursorStart, monoCursor ? 11 : 6);
  machine_.Poke(s, bda::CursorEnd, monoCursor ? 12 : 7);
  machine_.Poke(s, bda::ActivePage, 0);
  machine_.PokeWord(s, bda::CrtcPort, CrtcPort());
  const bool cgaMode = mode_.number <= ModeMonoText;
  machine_.Poke(s, bda::ModeSelect, cgaMode ? CgaModeSelect[mode_.number] : 0);
  machine_.Poke(s, bda::Palette, mode_.number == 0x06 ? CgaPaletteMode6 : CgaPaletteDefault);
  machine_.Poke(s, bda::RowsMinusOne, static_cast<uint8_t>(mode_.rows - 1));
  machine_.PokeWord(s, bda::CharHeight, mode_.cellHeight);
  if (Has(EgaServices)) {
    const uint8_t info = machine_.Peek(s, bda::EgaInfo);
    machine_.Poke(s, bda::EgaInfo, static_cast<uint8_t>((info & 0x7F) | (keepMemory ? 0x80 : 0)));
  }
  // Characters in graphics modes are drawn from the font of the mode's cell.
  if (Has(FontServices)) {
    machine_.PokeVector(GraphicsFontVector, FontAddress(mode_.cellHeight));
  }
  // A new mode is a new screen, even where it looks as the old one did.
  ++changeCount_;
  return true;
}

const VideoMode& Video::Mode() const { return mode_; }

}  // namespace emu
