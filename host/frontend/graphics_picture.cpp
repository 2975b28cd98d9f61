/*
 * Keeps a copy of a graphics screen's pixel plane and palette, so that SameAs can tell whether the
 * screen still looks as it did at the last Take.
 */
#include "host/frontend/graphics_picture.h"

namespace host {

namespace {

// A colour count of 256 does not fit the mode table's byte.
constexpr int FullPaletteCount = 256;

std::vector<emu::Rgb> PaletteOf(const emu::Video& video) {
  const int count = video.Mode().colourCount == 0 ? FullPaletteCount : video.Mode().colourCount;
  std::vector<emu::Rgb> palette(count);
  for (int index = 0; index < count; ++index) {
    palette[index] = video.PaletteColour(static_cast<uint8_t>(index));
  }
  return palette;
}

}  // namespace

bool GraphicsPicture::SameAs(const emu::Video& video) const {
  if (!video.Mode().graphics || plane_.empty()) return false;
  return video.Pixels() == plane_ && PaletteOf(video) == palette_;
}

void GraphicsPicture::Take(const emu::Video& video) {
  if (!video.Mode().graphics) {
    // An empty plane means no picture is held; the old palette may stay, as SameAs tests the plane
    // first.
    plane_.clear();
    return;
  }
  plane_ = video.Pixels();
  palette_ = PaletteOf(video);
}

}  // namespace host
