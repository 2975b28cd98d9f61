// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/outputs/screenshot.h"

#include <algorithm>

#include "emu/video/text_cells.h"
#include "host/outputs/atomic_file.h"
#include "host/outputs/png_encoder.h"

namespace host {

namespace {

// Turns the current screen into an image of palette indices, then into PNG bytes, then into a
// file. The mode decides whether pixels are read one by one or drawn cell by cell from text; both
// ways fill the palette from the video's colours, and the encoder later takes its bit depth from
// the palette's size.
constexpr int TextColourCount = 16;
constexpr int PaletteLimit = 256;
void FillPalette(const emu::Video& video, IndexedImage& image, int count) {
  image.palette.clear();
  for (int index = 0; index < count; ++index) {
    image.palette.push_back(video.PaletteColour(static_cast<uint8_t>(index)));
  }
}

IndexedImage RenderGraphics(const emu::Video& video, const emu::VideoMode& mode) {
  IndexedImage image;
  image.width = mode.width;
  image.height = mode.height;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  // The highest value seen widens the palette when it exceeds the mode's colour count, so that no
  // pixel points past the end. With 4 colours and a pixel of 5, the palette gets 6 entries and the
  // PNG uses 4 bits a pixel instead of 2.
  int highest = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t value = video.Pixel(x, y);
      image.pixels[static_cast<size_t>(y) * image.width + x] = value;
      highest = std::max<int>(highest, value);
    }
  }
  const int colours = mode.colourCount;
  FillPalette(video, image, std::max(colours, highest + 1));
  return image;
}

IndexedImage RenderText(const emu::Video& video, const emu::VideoMode& mode) {
  IndexedImage image;
  image.width = mode.columns * mode.cellWidth;
  image.height = mode.rows * mode.cellHeight;
  // The buffer must have its full size before cells are drawn, since each is drawn through a
  // pointer to its top left pixel, with the image width as the step between rows.
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  for (int row = 0; row < mode.rows; ++row) {
    for (int column = 0; column < mode.columns; ++column) {
      // A still image shows blinking characters in their visible phase.
      emu::DrawTextCell(video, row, column, true,
                        &image.pixels[static_cast<size_t>(row * mode.cellHeight) * image.width +
                                      column * mode.cellWidth],
                        image.width);
    }
  }
  FillPalette(video, image, TextColourCount);
  return image;
}

}  // namespace

IndexedImage RenderScreen(const emu::Video& video) {
  const emu::VideoMode& mode = video.Mode();
  return mode.graphics ? RenderGraphics(video, mode) : RenderText(video, mode);
}

bool EncodePng(const IndexedImage& image, std::string& png, std::string& error) {
  if (image.palette.empty() || image.palette.size() > PaletteLimit) {
    error = "a palette of " + std::to_string(image.palette.size()) + " colours";
    return false;
  }
  png = EncodeIndexedPng(image.width, image.height, image.pixels, image.palette);
  return true;
}

bool WriteScreenshot(const std::string& path, const emu::Machine& machine, std::string& error) {
  std::string png;
  // The encoder's message lacks the path, so it is kept apart and wrapped below. Encoding ends
  // before the path is touched, so a bad palette leaves an existing file as it was.
  std::string encodeError;
  if (!EncodePng(RenderScreen(machine.Video()), png, encodeError)) {
    error = "cannot write " + path + ": " + encodeError;
    return false;
  }
  return WriteFileAtomically(path, png, error);
}

}  // namespace host
