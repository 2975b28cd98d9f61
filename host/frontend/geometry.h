// SPDX-License-Identifier: GPL-2.0-or-later
// Where the emulated monitor's picture goes on a host's screen of a given
// size.  Plain arithmetic, shared by every front end that shows pixels.
#pragma once

namespace host {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const Rect&) const = default;
};

// A PC monitor is 4:3 whatever the mode's pixel count, so a 640x200 picture
// is stretched to 640x480.  The picture is as wide as a whole multiple of
// the native width that fits (so every source column gets the same number of
// host pixels), 4:3 high, centred; an output narrower than the native width
// gets the largest 4:3 rectangle that fits.
Rect DisplayRect(int nativeWidth, int outputWidth, int outputHeight);

// The window size for a native width: the largest whole factor whose 4:3
// picture fits in the space available, at least 1.
Rect InitialWindowSize(int nativeWidth, int availableWidth, int availableHeight);

}  // namespace host
