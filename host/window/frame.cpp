/*
 * Turns the emulated screen into 32-bit ARGB pixels and works out their place in a window.
 * DrawFrame renders through the palette and then, in text modes, paints blinked-off characters and
 * the cursor over the result, using the phase BlinkPhaseAt derives from a time. The rectangle
 * functions keep the picture 4:3 whatever its native height.
 */
#include "host/window/frame.h"

#include <algorithm>

#include "host/screenshot.h"

namespace host {

namespace {

constexpr uint8_t BlinkBit = 0x80;
constexpr uint8_t BackgroundMask = 0x07;
constexpr uint8_t ForegroundMask = 0x0F;
// The BIOS keeps cursor shapes in CGA terms (8-line cells); adapters with
// taller cells scale them, as the EGA and VGA BIOSes do.
constexpr int CgaCellHeight = 8;

uint32_t Argb(emu::Rgb colour) {
  return 0xFF000000u | (static_cast<uint32_t>(colour.r) << 16) |
         (static_cast<uint32_t>(colour.g) << 8) | colour.b;
}

void FillCellLines(Frame& frame, const emu::VideoMode& mode, int row, int column, int firstLine,
                   int lastLine, uint32_t colour) {
  // Clamped to the cell, so a cursor shape that reaches further leaves the row below alone.
  for (int line = std::max(firstLine, 0); line <= std::min(lastLine, mode.cellHeight - 1);
       ++line) {
    uint32_t* out = &frame.pixels[static_cast<size_t>(row * mode.cellHeight + line) * frame.width +
                                  column * mode.cellWidth];
    std::fill(out, out + mode.cellWidth, colour);
  }
}

void DrawTextOverlays(const emu::Video& video, const emu::VideoMode& mode, BlinkPhase phase,
                      const std::vector<uint32_t>& colours, Frame& frame) {
  if (!phase.textOn) {
    for (int row = 0; row < mode.rows; ++row) {
      for (int column = 0; column < mode.columns; ++column) {
        const uint8_t attribute = video.TextAttribute(row, column);
        if ((attribute & BlinkBit) == 0) continue;
        // Painting the whole cell in its background hides the character. Bit 7 is the blink flag,
        // so attribute 0x9E gives background 1.
        FillCellLines(frame, mode, row, column, 0, mode.cellHeight - 1,
                      colours[(attribute >> 4) & BackgroundMask]);
      }
    }
  }
  // The cursor comes after the blanking, so it still shows over a blinked-off character.
  if (!phase.cursorOn || !video.CursorVisible()) return;
  const int row = video.CursorRow();
  const int column = video.CursorColumn();
  if (row < 0 || row >= mode.rows || column < 0 || column >= mode.columns) return;
  int first = video.CursorStartLine();
  int last = video.CursorEndLine();
  if (first > last) return;
  if (mode.cellHeight > CgaCellHeight && last < CgaCellHeight) {
    first = first * mode.cellHeight / CgaCellHeight;
    last = (last + 1) * mode.cellHeight / CgaCellHeight - 1;
  }
  const uint8_t attribute = video.TextAttribute(row, column);
  FillCellLines(frame, mode, row, column, first, last, colours[attribute & ForegroundMask]);
}

}  // namespace

BlinkPhase BlinkPhaseAt(emu::TimeNs nowNs) {
  return BlinkPhase{(nowNs / CursorBlinkHalfNs) % 2 == 0, (nowNs / TextBlinkHalfNs) % 2 == 0};
}

void DrawFrame(const emu::Video& video, BlinkPhase phase, Frame& frame) {
  const IndexedImage image = RenderScreen(video);
  std::vector<uint32_t> colours(image.palette.size());
  std::transform(image.palette.begin(), image.palette.end(), colours.begin(), Argb);
  frame.width = image.width;
  frame.height = image.height;
  frame.pixels.resize(image.pixels.size());
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint8_t index = image.pixels[i];
    frame.pixels[i] = index < colours.size() ? colours[index] : Argb(video.PaletteColour(index));
  }
  const emu::VideoMode& mode = video.Mode();
  if (!mode.graphics) DrawTextOverlays(video, mode, phase, colours, frame);
}

Rect DisplayRect(int nativeWidth, int outputWidth, int outputHeight) {
  Rect rect;
  if (nativeWidth <= 0 || outputWidth <= 0 || outputHeight <= 0) return rect;
  // Whole multiples of the native width come first: 640 in 1920x1080 starts at 3, which needs 1440
  // lines, and drops to 2, giving 1280x960 at (320, 60).
  int factor = outputWidth / nativeWidth;
  while (factor > 0 && factor * nativeWidth * 3 / 4 > outputHeight) --factor;
  if (factor > 0) {
    rect.w = factor * nativeWidth;
    rect.h = rect.w * 3 / 4;
  } else {
    // Not even one multiple fits, so the picture shrinks: 640 in 500x400 gives 500x375.
    rect.w = std::min(outputWidth, outputHeight * 4 / 3);
    rect.h = rect.w * 3 / 4;
  }
  rect.x = (outputWidth - rect.w) / 2;
  rect.y = (outputHeight - rect.h) / 2;
  return rect;
}

Rect InitialWindowSize(int nativeWidth, int availableWidth, int availableHeight) {
  // Starting at 1 keeps the native width even when the space is smaller.
  int factor = 1;
  while ((factor + 1) * nativeWidth <= availableWidth &&
         (factor + 1) * nativeWidth * 3 / 4 <= availableHeight) {
    ++factor;
  }
  return Rect{0, 0, factor * nativeWidth, factor * nativeWidth * 3 / 4};
}

}  // namespace host
