// What a graphics screen showed when a front end last drew it: its pixel
// values and its palette.  Programs rewrite their screens continually, and
// the adapter counts every write as a change; comparing with this tells a
// real change from the same picture written again.
#pragma once

#include <cstdint>
#include <vector>

#include "emu/video/video.h"

namespace host {

class GraphicsPicture {
 public:
  // True when the screen is a graphics screen and shows what it showed at
  // the last Take.
  bool SameAs(const emu::Video& video) const;
  void Take(const emu::Video& video);

 private:
  std::vector<uint8_t> plane_;
  std::vector<emu::Rgb> palette_;
};

}  // namespace host
