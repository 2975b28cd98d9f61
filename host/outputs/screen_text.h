// SPDX-License-Identifier: GPL-2.0-or-later
// The screen as a user reads it: rows of character cells, each a code page
// 437 character and its attribute.  A text mode gives what text memory holds;
// a graphics screen is read back cell by cell by matching the font, a blank
// cell as a space and a cell no glyph matches as '?', with the glyph's colour
// (0 for both) as the attribute.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "emu/machine.h"

namespace host {

struct ScreenText {
  // One string per row, one byte (code page 437) per column.
  std::vector<std::string> rows;
  std::vector<std::vector<uint8_t>> attributes;
};

ScreenText ReadScreenText(const emu::Video& video);

}  // namespace host
