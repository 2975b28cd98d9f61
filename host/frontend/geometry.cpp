// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/frontend/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace host {

namespace {

// How far a picture's shape is from 4:3, either way alike.
double OffTheShape(double width, double height) {
  // The logarithm makes too wide and too narrow count alike: 8:3 gives log 2, 2:3 gives log 0.5,
  // and both are the same distance from 0, which is 4:3 itself.
  return std::abs(std::log(width / height * 0.75));
}

}  // namespace

Rect DisplayRect(int nativeWidth, int nativeHeight, int outputWidth, int outputHeight) {
  Rect rect;
  if (nativeWidth <= 0 || nativeHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return rect;
  const int across = outputWidth / nativeWidth;
  const int down = outputHeight / nativeHeight;
  if (across > 0 && down > 0) {
    // Equal shapes within rounding are equal.
    constexpr double Tolerance = 1e-9;
    double bestOff = 0;
    for (int x = 1; x <= across; ++x) {
      for (int y = 1; y <= down; ++y) {
        const int w = x * nativeWidth;
        const int h = y * nativeHeight;
        const double off = OffTheShape(w, h);
        // A width of 0 marks that no pair has been taken yet, so the first always is. For 320x200
        // in 1000x1000, 1 by 1 is off by 0.18, 2 by 2 ties and is larger, and 3 by 4 wins with
        // 0.11, giving 960x800.
        const bool closer = rect.w == 0 || off < bestOff - Tolerance;
        const bool asCloseAndLarger =
            std::abs(off - bestOff) <= Tolerance && int64_t{w} * h > int64_t{rect.w} * rect.h;
        if (!closer && !asCloseAndLarger) continue;
        rect.w = w;
        rect.h = h;
        bestOff = off;
      }
    }
  } else {
    // Height can be the limit: a 200x100 output gives min(200, 133) = 133 by 99.
    rect.w = std::min(outputWidth, outputHeight * 4 / 3);
    rect.h = rect.w * 3 / 4;
  }
  rect.x = (outputWidth - rect.w) / 2;
  rect.y = (outputHeight - rect.h) / 2;
  return rect;
}

WindowLayout LayoutWindow(int nativeWidth, int nativeHeight, int outputWidth, int outputHeight,
                          int lineHeight) {
  WindowLayout layout;
  const int room = std::max(0, outputHeight - lineHeight);
  layout.picture = DisplayRect(nativeWidth, nativeHeight, outputWidth, room);
  // DisplayRect centred the picture in the room alone; this centres picture and line together. A
  // 480-high picture with an 18-pixel line in 600 starts at 51, and the line at 531.
  layout.picture.y = std::max(0, (outputHeight - layout.picture.h - lineHeight) / 2);
  layout.line = Rect{0, layout.picture.y + layout.picture.h, outputWidth, lineHeight};
  return layout;
}

Rect HostLineRect(const WindowLayout& layout, int textWidth, int density) {
  constexpr int GlyphHeight = 16;
  const int outputWidth = layout.line.w;
  Rect rect{0, 0, textWidth, GlyphHeight * density};
  if (textWidth > outputWidth && textWidth > 0) {
    // Height shrinks in the same proportion as width: 1280x32 in an output 640 wide becomes
    // 640x16.
    rect.h = rect.h * outputWidth / textWidth;
    rect.w = outputWidth;
  }
  // std::clamp needs its upper bound not below 0, which the scaling above ensures by keeping
  // rect.w within the output.
  rect.x = std::clamp(layout.picture.x, 0, outputWidth - rect.w);
  rect.y = layout.line.y + (layout.line.h - rect.h) / 2;
  return rect;
}

Rect InitialWindowSize(int nativeWidth, int nativeHeight, int availableWidth, int availableHeight,
                       int lineHeight) {
  Rect picture = DisplayRect(nativeWidth, nativeHeight, availableWidth,
                             std::max(1, availableHeight - lineHeight));
  // No available width leaves the picture empty; the native size then stands in, so 640x400 with
  // an 18-pixel line asks for 640x418.
  if (picture.w == 0) picture = Rect{0, 0, nativeWidth, nativeHeight};
  return Rect{0, 0, picture.w, picture.h + lineHeight};
}

}  // namespace host
