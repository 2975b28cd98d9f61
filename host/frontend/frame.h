// SPDX-License-Identifier: GPL-2.0-or-later
// What the emulated monitor shows at one moment, as RGB pixels at the mode's
// native resolution: the screenshot's image with the text cursor and the
// blinking characters in their current phase.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "emu/time.h"
#include "emu/video/video.h"

namespace host {

// The adapters blink the text cursor every 8 frames and blinking characters
// every 16 frames of a 60 Hz monitor: 133 ms and 267 ms for each half.
constexpr emu::TimeNs CursorBlinkHalfNs = 133 * emu::NsPerMs;
constexpr emu::TimeNs TextBlinkHalfNs = 267 * emu::NsPerMs;

struct BlinkPhase {
  bool cursorOn = true;
  bool textOn = true;
  bool operator==(const BlinkPhase&) const = default;
};

BlinkPhase BlinkPhaseAt(emu::TimeNs nowNs);

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row by row
  bool operator==(const Frame&) const = default;
};

// Draws the screen into frame, resizing it to the mode's native size.
void DrawFrame(const emu::Video& video, BlinkPhase phase, Frame& frame);

// The same in two steps, so that a screen that has not changed is not drawn
// again only for the blinking: the screen without the cursor and the
// blinking characters' off phase, then base with those drawn in phase.
void DrawScreen(const emu::Video& video, Frame& base);
void DrawBlinking(const emu::Video& video, BlinkPhase phase, const Frame& base, Frame& frame);

// The host's own line of text (a window shows it under the picture): light
// grey on a dark grey apart from the PC's black, in the PC's 8x16 font, 8
// pixels a character, 16 high.
// Characters outside printable ASCII show as '?'.
constexpr uint32_t HostLineInk = 0xFFAAAAAA;
constexpr uint32_t HostLinePaper = 0xFF202020;
void DrawHostLine(const std::string& text, Frame& frame);

}  // namespace host
