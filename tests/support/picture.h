// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures of a graphics screen as sets of pixels, and comparisons that on a
// failure write the actual picture and a difference image into the test's
// output folder and name both.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <utility>

#include "tests/support/program_pc.h"

namespace harness {

using Point = std::pair<int, int>;  // x, y
using PointSet = std::set<Point>;

// A rectangle of pixels, both corners included.
struct Rect {
  int left, top, right, bottom;
  bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
constexpr Rect NoRect{1, 1, 0, 0};

// The lit (non-zero) pixels of a graphics screen outside leaveOut.
PointSet LitPixels(const Screen& screen, Rect leaveOut = NoRect);

// The pixels in which two screens of the same mode differ.
PointSet Difference(const Screen& a, const Screen& b);

// The pixels of a horizontal or vertical line, both ends included, that lie
// on a screen of the given size and outside leaveOut.
void AddLine(PointSet& points, int x1, int y1, int x2, int y2, int width, int height,
             Rect leaveOut = NoRect);
PointSet Outline(int x1, int y1, int x2, int y2, int width, int height, Rect leaveOut = NoRect);

// Whether the screen's lit pixels outside leaveOut are exactly expected.
::testing::AssertionResult LitPixelsAre(const Screen& screen, const PointSet& expected,
                                        Rect leaveOut = NoRect);
// Whether after differs from before in exactly the pixels expected.
::testing::AssertionResult DifferenceIs(const Screen& before, const Screen& after,
                                        const PointSet& expected);

// This test's own folder for what it writes: output/SUITE.TEST under the
// working folder, emptied on first use.
std::filesystem::path TestOutputFolder();

}  // namespace harness
