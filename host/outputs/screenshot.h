// SPDX-License-Identifier: GPL-2.0-or-later
// The screen as an indexed-colour PNG: graphics modes at their native
// resolution with the pixel's colour value as palette index, text modes drawn
// with the adapter's font in the attributes' colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "emu/machine.h"

namespace host {

// What the screen shows, one palette index per pixel.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row
  std::vector<emu::Rgb> palette;
};

IndexedImage RenderScreen(const emu::Video& video);

// PNG bytes of an image; false with error set for a palette that PNG cannot
// hold (none, or more than 256 colours).
bool EncodePng(const IndexedImage& image, std::string& png, std::string& error);

// Writes the screen to path whole or not at all; false with a one-line error.
bool WriteScreenshot(const std::string& path, const emu::Machine& machine, std::string& error);

}  // namespace host
