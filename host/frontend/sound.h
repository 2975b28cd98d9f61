// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker on a host's sound output.
#pragma once

#include <cstdint>

namespace host {

class Sound {
 public:
  virtual ~Sound() = default;
  // The speaker as timer channel 2 and port 61h set it now: sounding at hz,
  // or silent.
  virtual void Set(bool on, uint32_t hz) = 0;
};

}  // namespace host
