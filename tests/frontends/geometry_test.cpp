// SPDX-License-Identifier: GPL-2.0-or-later
// Where a window puts the PC's picture and the host's line.
#include "host/frontend/geometry.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// Slack is split evenly, rounding down: 1006 rows less 1000 leave 3 above.
TEST(Geometry, ThePictureTakesWholeFactorsClosestToTheMonitorsShape) {
  struct Case {
    const char* what;
    int nativeWidth, nativeHeight, outputWidth, outputHeight;
    Rect picture;
  };
  // 640x200 at 2 by 5 gives 1280x1000, a ratio of 1.28, nearer 4:3 than the 1.6 of 2 by 4; of
  // equal shapes the larger wins. Where not even one whole factor fits, 400 rows allow 533
  // columns, and 533 * 3 / 4 is cut to 399.
  const Case cases[] = {
      {"640x200 where 400 down fit: 1 by 2", 640, 200, 640, 480, {0, 40, 640, 400}},
      {"640x200 where 1000 down fit: 2 by 5", 640, 200, 1280, 1006, {0, 3, 1280, 1000}},
      {"720x400 at 1 by 1", 720, 400, 800, 600, {40, 100, 720, 400}},
      {"720x400 at 2 by 2, the shape of 1 by 1, larger", 720, 400, 1728, 972, {144, 86, 1440, 800}},
      {"720x400 at 3 by 4, nearly 4:3", 720, 400, 2160, 1600, {0, 0, 2160, 1600}},
      {"640x480 at 2 by 2 in a wide screen", 640, 480, 1920, 1062, {320, 51, 1280, 960}},
      {"320x200 at 4 by 5", 320, 200, 1920, 1062, {320, 31, 1280, 1000}},
      {"narrower than the mode: the largest 4:3 that fits", 640, 200, 600, 400, {33, 0, 533, 399}},
      {"no room", 640, 200, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DisplayRect(c.nativeWidth, c.nativeHeight, c.outputWidth, c.outputHeight), c.picture);
  }
}

TEST(Geometry, TheHostsLineStandsUnderThePictureInAWindowThatGrowsByIt) {
  // The window for 640x200 where 1152x921 are free: the picture at 1 by 2,
  // the line under it.
  const Rect window = InitialWindowSize(640, 200, 1152, 921, HostLineHeight);
  // Two factors across would need 1280 of the 1152 columns, so the width stays at 640.
  EXPECT_EQ(window, (Rect{0, 0, 640, 400 + HostLineHeight}));
  const WindowLayout layout = LayoutWindow(640, 200, window.w, window.h, HostLineHeight);
  EXPECT_EQ(layout.picture, (Rect{0, 0, 640, 400}));
  EXPECT_EQ(layout.line, (Rect{0, 400, 640, HostLineHeight}));
  // A larger window: the two together in its middle.
  const WindowLayout large = LayoutWindow(640, 200, 800, 500, HostLineHeight);
  // The line's height counts in the centring: (500 - 400 - 18) / 2 = 41.
  EXPECT_EQ(large.picture, (Rect{80, 41, 640, 400}));
  // The line spans the whole window, which gives long text room to the left of the picture.
  EXPECT_EQ(large.line, (Rect{0, 441, 800, HostLineHeight}));

  struct Case {
    const char* what;
    int textWidth, density;
    Rect text;
  };
  // 80 + 760 would pass the right edge at 800, so that text starts at 40. Text 1600 wide is halved
  // to 800x8 and stays centred in the line's height.
  const Case cases[] = {
      {"from the picture's left edge", 400, 1, {80, 442, 400, 16}},
      {"moved left to stay inside", 760, 1, {40, 442, 760, 16}},
      {"scaled down where wider than the window", 1600, 1, {0, 446, 800, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HostLineRect(large, c.textWidth, c.density), c.text);
  }
}

}  // namespace
}  // namespace host
