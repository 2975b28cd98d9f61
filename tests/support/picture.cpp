// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/picture.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

namespace harness {

namespace {

// The difference image's palette.
enum DifferenceColour : uint8_t { Dark, Agreed, Missing, Unexpected };
// DifferenceColour values index this table, so its entries must stay in the enumerators' order:
// Missing is 2 and picks {255, 48, 48}, the red named in the failure message.
const std::vector<emu::Rgb> DifferencePalette = {
    {0, 0, 0}, {96, 96, 96}, {255, 48, 48}, {48, 255, 48}};

// The result goes straight into the failure message: the path of the picture, or the encoder's
// error in brackets, so an encoding error does not hide the pixel counts.
std::string WritePng(const host::IndexedImage& image, const std::string& name) {
  const std::filesystem::path path = TestOutputFolder() / name;
  std::string png;
  std::string error;
  if (!host::EncodePng(image, png, error)) return "(not written: " + error + ")";
  std::ofstream(path, std::ios::binary) << png;
  return path.string();
}

// A failure naming the actual picture and an image of where actual and
// expected disagree: red where a pixel was expected and is missing, green
// where one is there unexpectedly, grey where they agree.
::testing::AssertionResult SamePixels(const Screen& screen, const PointSet& actual,
                                      const PointSet& expected, const char* what) {
  // Equal sets return before anything is written, so a passing comparison neither creates files
  // nor uses up a failure number.
  if (actual == expected) return ::testing::AssertionSuccess();
  host::IndexedImage difference;
  difference.width = screen.picture.width;
  difference.height = screen.picture.height;
  difference.palette = DifferencePalette;
  difference.pixels.assign(screen.picture.pixels.size(), Dark);
  size_t missing = 0;
  size_t unexpected = 0;
  // Expected points may lie off the picture. They are counted by the loops but not drawn: without
  // the check, (640, 0) on a picture 640 wide would index 640, which is the pixel (0, 1).
  const auto paint = [&](const Point& p, uint8_t colour) {
    if (p.first < 0 || p.second < 0 || p.first >= difference.width ||
        p.second >= difference.height) {
      return;
    }
    difference.pixels[static_cast<size_t>(p.second) * static_cast<size_t>(difference.width) +
                      static_cast<size_t>(p.first)] = colour;
  };
  for (const Point& p : expected) {
    const bool there = actual.contains(p);
    paint(p, there ? Agreed : Missing);
    missing += there ? 0 : 1;
  }
  // Points in both sets were painted Agreed by the loop above, so only the extra ones are left to
  // paint and count.
  for (const Point& p : actual) {
    if (expected.contains(p)) continue;
    paint(p, Unexpected);
    ++unexpected;
  }
  // Numbered per output folder, so a second failure in the same test writes 2-actual.png beside
  // 1-actual.png instead of replacing it.
  static std::map<std::string, int> failures;
  const int number = ++failures[TestOutputFolder().string()];
  const std::string prefix = std::to_string(number) + "-";
  return ::testing::AssertionFailure()
         << what << ": " << missing << " expected pixels missing, " << unexpected
         << " unexpected; actual picture " << WritePng(screen.picture, prefix + "actual.png")
         << ", difference (red missing, green unexpected) "
         << WritePng(difference, prefix + "difference.png");
}

}  // namespace

PointSet LitPixels(const Screen& screen, Rect leaveOut) {
  PointSet lit;
  for (int y = 0; y < screen.picture.height; ++y) {
    for (int x = 0; x < screen.picture.width; ++x) {
      if (screen.Pixel(x, y) != 0 && !leaveOut.Holds(x, y)) lit.insert({x, y});
    }
  }
  return lit;
}

// Compares palette indices, so a change of palette alone is no difference. The loops take their
// size from a; if b has fewer pixels, the at() in Screen::Pixel throws.
PointSet Difference(const Screen& a, const Screen& b) {
  PointSet differ;
  for (int y = 0; y < a.picture.height; ++y) {
    for (int x = 0; x < a.picture.width; ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) differ.insert({x, y});
    }
  }
  return differ;
}

void AddLine(PointSet& points, int x1, int y1, int x2, int y2, int width, int height,
             Rect leaveOut) {
  // The ends may come in either order. The loops fill the whole rectangle between them, which is a
  // line only when x1 equals x2 or y1 equals y2: (0, 0) to (3, 3) would add 16 points.
  for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
      if (x >= 0 && y >= 0 && x < width && y < height && !leaveOut.Holds(x, y)) {
        points.insert({x, y});
      }
    }
  }
}

// Each corner belongs to two sides, and the set keeps it once: (0, 0) to (3, 2) makes 14
// insertions but 10 points.
PointSet Outline(int x1, int y1, int x2, int y2, int width, int height, Rect leaveOut) {
  PointSet points;
  AddLine(points, x1, y2, x2, y2, width, height, leaveOut);
  AddLine(points, x1, y1, x2, y1, width, height, leaveOut);
  AddLine(points, x2, y1, x2, y2, width, height, leaveOut);
  AddLine(points, x1, y1, x1, y2, width, height, leaveOut);
  return points;
}

::testing::AssertionResult LitPixelsAre(const Screen& screen, const PointSet& expected,
                                        Rect leaveOut) {
  return SamePixels(screen, LitPixels(screen, leaveOut), expected, "lit pixels");
}

::testing::AssertionResult DifferenceIs(const Screen& before, const Screen& after,
                                        const PointSet& expected) {
  return SamePixels(after, Difference(before, after), expected, "changed pixels");
}

std::filesystem::path TestOutputFolder() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = test == nullptr
                               ? "outside-a-test"
                               : std::string(test->test_suite_name()) + "." + test->name();
  const std::filesystem::path folder = std::filesystem::current_path() / "output" / name;
  // Remembered for the life of the process: the first call for a folder clears what an earlier run
  // left, and later calls must not, or the second picture of a failure would delete the first.
  static std::set<std::string> emptied;
  if (emptied.insert(folder.string()).second) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  return folder;
}

}  // namespace harness
