// SPDX-License-Identifier: GPL-2.0-or-later
// The range sweep: the acceptance window of the readings, the box that
// grows to the extents, and how it is erased and redrawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trimscope_fixture.h"

namespace harness {
namespace {

constexpr int Width = 640;
constexpr int Height = 480;
// The four instruction lines of mode 12h: columns 40 to 76, 16 pixels a row.
constexpr Rect InstructionLines{312, 0, Width - 1, 63};

TEST(TrimscopeSweep, BoxGrowsToTheLargestAcceptedCounts) {
  struct Case {
    const char* name;
    // Held in turn.  A move between the two axes' timings gives a reading
    // of the old X and the new Y, which must not be one the case avoids.
    std::vector<const char*> positions;
    int maxX, maxY;    // -1: no box at all
    int holdMs = 100;  // long enough for a few readings
  };
  const Case cases[] = {
      {"399 is accepted", {"399 399"}, 399, 399},
      {"400 is rejected", {"400 100"}, -1, -1},
      {"a reading is rejected as a whole", {"100 400"}, -1, -1},
      {"a rejected reading grows neither extent",
       {"200 50", "300 400", "500 500", "400 300"},
       200,
       50},
      {"counts from 32768 up read as negative", {"32768 100", "100 65534"}, -1, -1, 1500},
      {"time-outs are rejected", {"none"}, -1, -1, 3000},
      {"the extents never shrink", {"200 100", "100 50"}, 200, 100},
      {"one extent grows alone", {"200 100", "150 300"}, 200, 300},
      {"each grows on its own reading", {"50 300", "250 20"}, 250, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrimscopePc pc;
    std::string script = std::string(IntroThenGo);
    int atMs = 1500;
    for (const char* position : c.positions) {
      script += "at " + std::to_string(atMs) + " stick a " + position + "\n";
      atMs += c.holdMs;
    }
    // Whatever the stick showed before the loop must not count: start it off.
    pc.Schedule("at 0 stick a 500 500\n" + script + "at " + std::to_string(atMs + 100) +
                " dump sweep\n");
    EXPECT_FALSE(pc.Run(Ms(atMs + 200)).exitCode.has_value());
    const Screen& sweep = pc.Shot("sweep");
    ASSERT_EQ(sweep.mode.number, 0x12);
    const PointSet expected =
        c.maxX < 0 ? PointSet{} : Outline(0, 0, c.maxX, c.maxY, Width, Height, InstructionLines);
    EXPECT_TRUE(LitPixelsAre(sweep, expected, InstructionLines));
    if (c.maxX >= 0) {
      EXPECT_EQ(sweep.Pixel(c.maxX, c.maxY), 15);
    }
  }
}

TEST(TrimscopeSweep, TheFirstGrowthErasesTheOriginPixelAndEachGrowthTheWholeOldBox) {
  TrimscopePc pc;
  pc.Schedule("at 0 stick a 500 500\n" + std::string(IntroThenGo) +
              "at 1500 stick a 200 100\n"
              "at 1600 stick a 200 150\n"
              "at 1700 stick a 120 90\n");
  EXPECT_FALSE(pc.Run(Ms(1800)).exitCode.has_value());

  // The writes in runs of one colour: erase the origin, draw the first box,
  // erase it whole although only its height changed, draw the second box;
  // the later readings, which grow nothing, draw nothing.
  struct Run {
    uint8_t value;
    PointSet pixels;
    size_t writes;
  };
  std::vector<Run> runs;
  for (const PixelWrite& w : pc.pixelWrites) {
    if (runs.empty() || runs.back().value != w.value) runs.push_back({w.value, {}, 0});
    runs.back().pixels.insert({w.x, w.y});
    runs.back().writes++;
  }
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].value, 0);
  EXPECT_EQ(runs[0].pixels, PointSet({{0, 0}}));
  EXPECT_EQ(runs[0].writes, 4u) << "four lines, each of one pixel";
  EXPECT_EQ(runs[1].value, 15);
  EXPECT_EQ(runs[1].pixels, Outline(0, 0, 200, 100, Width, Height));
  EXPECT_EQ(runs[2].value, 0);
  EXPECT_EQ(runs[2].pixels, Outline(0, 0, 200, 100, Width, Height));
  EXPECT_EQ(runs[3].value, 15);
  EXPECT_EQ(runs[3].pixels, Outline(0, 0, 200, 150, Width, Height));
  // Every corner is drawn twice.
  EXPECT_EQ(runs[3].writes, runs[3].pixels.size() + 4);
}

TEST(TrimscopeSweep, ErasingTheOldBoxCutsThroughTheInstructionLines) {
  TrimscopePc pc;
  pc.Schedule("at 0 stick a 500 500\n" + std::string(IntroThenGo) +
              "at 1450 dump before\n"
              "at 1500 stick a 340 40\n"
              "at 1600 stick a 340 100\n"
              "at 1700 dump after\n");
  EXPECT_FALSE(pc.Run(Ms(1800)).exitCode.has_value());
  const Screen& before = pc.Shot("before");
  const Screen& after = pc.Shot("after");
  ASSERT_EQ(before.Cells(3, 40, 29), "you should see a box growing.");
  // The first box's bottom edge, y = 40, crossed the third line (y 32 to
  // 47); erasing it left a blank row of pixels through the glyphs.
  bool glyphPixelsOnTheRow = false;
  for (int x = 312; x < 340; ++x) glyphPixelsOnTheRow |= before.Pixel(x, 40) != 0;
  ASSERT_TRUE(glyphPixelsOnTheRow);
  for (int x = 1; x < 340; ++x) EXPECT_EQ(after.Pixel(x, 40), 0) << x;
  EXPECT_EQ(after.Pixel(0, 40), 15) << "the side edges are drawn over it";
  EXPECT_EQ(after.Pixel(340, 40), 15);
  // The glyphs off the erased row are untouched.
  for (int x = 312; x < 340; ++x) EXPECT_EQ(after.Pixel(x, 41), before.Pixel(x, 41)) << x;
}

}  // namespace
}  // namespace harness
