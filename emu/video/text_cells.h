// SPDX-License-Identifier: GPL-2.0-or-later
// A text screen as the adapter's character generator and its monitor draw
// it, one character cell at a time, in colour numbers: the one picture of
// text that screenshots and the front ends show.
//
// A cell is cellWidth dots by cellHeight lines.  Its first 8 dots are the
// glyph of the mode's font; a ninth dot (mode 7, a VGA's colour text) copies
// the eighth for the line-drawing characters C0h-DFh, so that their lines
// join, and is background for all others.
//
// The attribute byte:
//
//   colour text  bits 0-3 foreground, bits 4-6 background, bit 7 blink (or,
//                with blinking off, bit 3 of the background)
//   mode 7       bit 3 intense, bit 7 blink (or intense background);
//                background 0, foreground 0: nothing shown (00h 08h 80h 88h)
//                background 7, foreground 0: reverse, black on video (70h)
//                foreground 1 on background 0: underlined (01h 09h ...)
//                any other: video or intense video on black
//   mode 7 on an EGA or a VGA: the attribute controller takes foreground
//                and background as in colour text, each through the palette
//                that the BIOS loads for mode 7 (colour numbers 0 and 8
//                black, 1-7 video, 9-15 intense video), so that a
//                background other than 0 (or 8) is lit; underlined as above
//
// A blinking cell's glyph and underline vanish in the off phase.
#pragma once

#include <cstddef>
#include <cstdint>

#include "emu/video/video.h"

namespace emu {

struct CellLook {
  uint8_t foreground;  // colour number of the glyph's dots
  uint8_t background;  // colour number of the other dots
  bool underline;
  bool blinks;
};

// How a cell of this attribute looks in a text mode.
CellLook LookOfAttribute(const VideoMode& mode, bool blinkEnabled, uint8_t attribute);

// Draws text cell (row, column), 0-based, as colour numbers into out, which
// holds stride values a line.  blinkShown: whether a blinking cell is in its
// visible phase.
void DrawTextCell(const Video& video, int row, int column, bool blinkShown, uint8_t* out,
                  size_t stride);

}  // namespace emu
