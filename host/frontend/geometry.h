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

// A PC monitor is 4:3 whatever the mode's pixel count.  The picture takes a
// whole number of host pixels for each of the mode's pixels across and
// another down (so every stroke is as thick as every other): of the pairs
// that fit, the one closest to the 4:3 shape, the larger of equals (640x200
// at 1 by 2, 2 by 5 where 1000 pixels down fit; 720x400 at 1 by 1, 2 by 2,
// or 3 by 4).  It is centred.  An output where not even one host pixel
// each fits gets the largest 4:3 rectangle that fits.
Rect DisplayRect(int nativeWidth, int nativeHeight, int outputWidth, int outputHeight);

// The height of the host's line in a window, in its pixels at one device
// pixel to one window pixel: an 8x16 character cell and a pixel above and
// below.
constexpr int HostLineHeight = 18;

// A window holds the picture and, under it and never over it, the host's
// line of lineHeight pixels; the two together are centred.
struct WindowLayout {
  Rect picture;
  Rect line;  // as wide as the output
};
WindowLayout LayoutWindow(int nativeWidth, int nativeHeight, int outputWidth, int outputHeight,
                          int lineHeight);

// Where the host's line of text goes in the layout's line: textWidth wide
// and 16 x density high, from the picture's left edge, moved left where it
// would pass the output's right edge, and scaled down to the output's
// width where it is wider.
Rect HostLineRect(const WindowLayout& layout, int textWidth, int density);

// The window's size for a picture: the picture as DisplayRect puts it in
// the space available less the line, and the line.
Rect InitialWindowSize(int nativeWidth, int nativeHeight, int availableWidth, int availableHeight,
                       int lineHeight);

}  // namespace host
