// SPDX-License-Identifier: GPL-2.0-or-later
// PNG files of indexed-colour images, written by the host itself so that the
// native executables and the web pages give the same bytes for the same
// screen: the pages cannot link a system library, and any two deflate
// implementations compress differently.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "emu/video/video.h"

namespace host {

// The PNG bytes of a width x height image, one palette index per pixel, row
// by row.  The palette (1 to 256 colours) sets the bit depth: 1, 2 or 4 bits
// a pixel for palettes that fit them, 8 otherwise.  The pixel data is
// compressed with deflate (LZ77 with fixed Huffman codes).
std::string EncodeIndexedPng(int width, int height, std::span<const uint8_t> pixels,
                             std::span<const emu::Rgb> palette);

}  // namespace host
