// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/outputs/screen_text.h"

namespace host {

// Walks the current mode's cells row by row and adds one byte to the text and one to the
// attributes for each, so the same row and column reach both. Characters are kept as raw bytes, so
// codes above 127 are negative where char is signed.
ScreenText ReadScreenText(const emu::Video& video) {
  const emu::VideoMode& mode = video.Mode();
  ScreenText screen;
  for (int row = 0; row < mode.rows; ++row) {
    std::string text;
    std::vector<uint8_t> attributes;
    for (int column = 0; column < mode.columns; ++column) {
      if (mode.graphics) {
        const emu::GraphicsCell cell = video.ReadGraphicsCell(row, column);
        text += static_cast<char>(cell.character);
        attributes.push_back(cell.colour);
      } else {
        text += static_cast<char>(video.TextCharacter(row, column));
        attributes.push_back(video.TextAttribute(row, column));
      }
    }
    screen.rows.push_back(std::move(text));
    screen.attributes.push_back(std::move(attributes));
  }
  return screen;
}

}  // namespace host
