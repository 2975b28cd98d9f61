// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/frontend/frame.h"

#include <algorithm>
#include <array>

#include "emu/video/font.h"
#include "emu/video/text_cells.h"
#include "host/outputs/screenshot.h"

namespace host {

namespace {

// The BIOS keeps cursor shapes in CGA terms (8-line cells); adapters with
// taller cells scale them, as the EGA and VGA BIOSes do.
constexpr int CgaCellHeight = 8;
// Indexes here are uint8_t, so a table of this size has an entry for each value a pixel can hold.
constexpr int PaletteSize = 256;
constexpr int TextColours = 16;

// Alpha is always full: r 0xAA, g 0x55, b 0 gives 0xFFAA5500.
uint32_t Argb(emu::Rgb colour) {
  return 0xFF000000u | (static_cast<uint32_t>(colour.r) << 16) |
         (static_cast<uint32_t>(colour.g) << 8) | colour.b;
}

// Clamps the lines to the cell but not row or column, so the caller must have checked that the
// cell is on the screen.
void FillCellLines(Frame& frame, const emu::VideoMode& mode, int row, int column, int firstLine,
                   int lastLine, uint32_t colour) {
  for (int line = std::max(firstLine, 0); line <= std::min(lastLine, mode.cellHeight - 1); ++line) {
    uint32_t* out = &frame.pixels[static_cast<size_t>(row * mode.cellHeight + line) * frame.width +
                                  column * mode.cellWidth];
    std::fill(out, out + mode.cellWidth, colour);
  }
}

void DrawTextOverlays(const emu::Video& video, const emu::VideoMode& mode, BlinkPhase phase,
                      const std::vector<uint32_t>& colours, Frame& frame) {
  const bool blinkEnabled = video.BlinkEnabled();
  // The base already shows blinking characters in their on phase, so only the off phase has cells
  // to redraw.
  if (!phase.textOn) {
    std::vector<uint8_t> cell(static_cast<size_t>(mode.cellWidth) * mode.cellHeight);
    for (int row = 0; row < mode.rows; ++row) {
      for (int column = 0; column < mode.columns; ++column) {
        if (!emu::LookOfAttribute(mode, blinkEnabled, video.TextAttribute(row, column)).blinks) {
          continue;
        }
        emu::DrawTextCell(video, row, column, false, cell.data(), mode.cellWidth);
        for (int line = 0; line < mode.cellHeight; ++line) {
          uint32_t* out =
              &frame.pixels[static_cast<size_t>(row * mode.cellHeight + line) * frame.width +
                            column * mode.cellWidth];
          for (int dot = 0; dot < mode.cellWidth; ++dot) {
            // The cell's values index colours directly, so they must stay below TextColours, the
            // size DrawBlinking gives the table.
            out[dot] = colours[cell[static_cast<size_t>(line) * mode.cellWidth + dot]];
          }
        }
      }
    }
  }
  // The cursor comes after the characters, so a cell blanked above cannot wipe it out.
  if (!phase.cursorOn || !video.CursorVisible()) return;
  const int row = video.CursorRow();
  const int column = video.CursorColumn();
  // A program can put the cursor outside the screen; without this test FillCellLines would write
  // outside the frame's cells.
  if (row < 0 || row >= mode.rows || column < 0 || column >= mode.columns) return;
  int first = video.CursorStartLine();
  int last = video.CursorEndLine();
  if (first > last) return;
  if (mode.cellHeight > CgaCellHeight && last < CgaCellHeight) {
    first = first * mode.cellHeight / CgaCellHeight;
    last = (last + 1) * mode.cellHeight / CgaCellHeight - 1;
  }
  const emu::CellLook look =
      emu::LookOfAttribute(mode, blinkEnabled, video.TextAttribute(row, column));
  FillCellLines(frame, mode, row, column, first, last, colours[look.foreground]);
}

}  // namespace

// Even half periods are on, so both start on at time 0. At 300 ms the cursor is on (300 / 133 = 2)
// and blinking text is off (300 / 267 = 1).
BlinkPhase BlinkPhaseAt(emu::TimeNs nowNs) {
  return BlinkPhase{(nowNs / CursorBlinkHalfNs) % 2 == 0, (nowNs / TextBlinkHalfNs) % 2 == 0};
}

void DrawScreen(const emu::Video& video, Frame& base) {
  const emu::VideoMode& mode = video.Mode();
  if (mode.graphics) {
    // Every pixel of a graphics screen is read at each change, so the
    // palette is looked up once.
    std::array<uint32_t, PaletteSize> colours;
    for (int index = 0; index < PaletteSize; ++index) {
      colours[index] = Argb(video.PaletteColour(static_cast<uint8_t>(index)));
    }
    base.width = mode.width;
    base.height = mode.height;
    const size_t count = static_cast<size_t>(base.width) * base.height;
    base.pixels.resize(count);
    const std::vector<uint8_t>& plane = video.Pixels();
    // With exactly one value per pixel the plane is copied straight through the table; at any
    // other size each pixel is asked for by its coordinates.
    if (plane.size() == count) {
      for (size_t i = 0; i < count; ++i) base.pixels[i] = colours[plane[i]];
      return;
    }
    uint32_t* out = base.pixels.data();
    for (int y = 0; y < mode.height; ++y) {
      for (int x = 0; x < mode.width; ++x) *out++ = colours[video.Pixel(x, y)];
    }
    return;
  }
  const IndexedImage image = RenderScreen(video);
  base.width = image.width;
  base.height = image.height;
  base.pixels.resize(image.pixels.size());
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint8_t index = image.pixels[i];
    // An index past the end of the image's own palette takes its colour from the adapter instead.
    base.pixels[i] =
        Argb(index < image.palette.size() ? image.palette[index] : video.PaletteColour(index));
  }
}

void DrawBlinking(const emu::Video& video, BlinkPhase phase, const Frame& base, Frame& frame) {
  // The copy comes first, so the early returns below still leave a complete picture, and base
  // stays free of overlays for the next phase.
  frame = base;
  const emu::VideoMode& mode = video.Mode();
  if (mode.graphics) return;
  const int expectedWidth = mode.columns * mode.cellWidth;
  const int expectedHeight = mode.rows * mode.cellHeight;
  // The overlays find their pixels from the mode's rows and cells, so on a base of another size
  // they would land in the wrong place or past its end.
  if (frame.width != expectedWidth || frame.height != expectedHeight) return;
  std::vector<uint32_t> colours(TextColours);
  for (int index = 0; index < TextColours; ++index) {
    colours[index] = Argb(video.PaletteColour(static_cast<uint8_t>(index)));
  }
  DrawTextOverlays(video, mode, phase, colours, frame);
}

void DrawFrame(const emu::Video& video, BlinkPhase phase, Frame& frame) {
  Frame base;
  DrawScreen(video, base);
  DrawBlinking(video, phase, base, frame);
}

void DrawHostLine(const std::string& text, Frame& frame) {
  const emu::Font& font = emu::Font8x16();
  constexpr int GlyphWidth = 8;
  frame.width = static_cast<int>(text.size()) * GlyphWidth;
  frame.height = font.height;
  frame.pixels.assign(static_cast<size_t>(frame.width) * frame.height, HostLinePaper);
  for (size_t index = 0; index < text.size(); ++index) {
    // Without the unsigned cast, bytes from 0x80 up could turn negative. Each such byte becomes
    // its own '?', so a two-byte UTF-8 character shows as two.
    const auto code = static_cast<unsigned char>(text[index]);
    const uint8_t* glyph = font.Glyph(code >= ' ' && code < 0x7F ? code : '?');
    for (int line = 0; line < font.height; ++line) {
      uint32_t* out = &frame.pixels[static_cast<size_t>(line) * frame.width + index * GlyphWidth];
      for (int bit = 0; bit < GlyphWidth; ++bit) {
        // Bit 7 is the leftmost dot. Clear bits need no write, as assign has already filled the
        // frame with paper.
        if ((glyph[line] & (0x80 >> bit)) != 0) out[bit] = HostLineInk;
      }
    }
  }
}

}  // namespace host
