// SPDX-License-Identifier: GPL-2.0-or-later
// The centering aid: the box and crosshairs at the halved extents, the
// marker drawn and erased with exclusive-or, and the tone of each pass.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "trimscope_fixture.h"

namespace harness {
namespace {

constexpr int Width = 640;
constexpr int Height = 480;
// The five instruction lines of mode 12h: columns 40 to 76, 16 pixels a row.
constexpr Rect InstructionLines{312, 0, Width - 1, 79};

// The sweep finds the extents from `sweepStick`, ends on button 1 at 1.6 s;
// the centering aid draws at once and pauses 500 ms, the stick moves to
// `stick` at 1.7 s, the screen is captured as "before" at 1.9 s, and
// button 2 ends the aid at endMs.
std::string CenteringScript(const std::string& sweepStick, const std::string& stick,
                            int endMs = 2600) {
  return "at 0 stick a " + sweepStick + "\n" + std::string(IntroThenGo) +
         "at 1600 button a1 down\n"
         "at 1650 button a1 up\n"
         "at 1700 stick a " +
         stick +
         "\n"
         "at 1900 dump before\n"
         "at " +
         std::to_string(endMs) + " button a2 down\n";
}

TEST(TrimscopeCentering, BoxAndCrosshairsAtTheHalvedExtents) {
  struct Case {
    const char* sweepStick;
    int maxX, maxY;
  };
  // 399 and 301 are odd: the halves drop the remainder, 199 and 150.  A
  // sweep that accepted nothing leaves 0 and 0: all shrinks to the origin.
  const Case cases[] = {{"399 301", 399, 301}, {"500 500", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sweepStick);
    TrimscopePc pc;
    pc.Schedule(CenteringScript(c.sweepStick, "500 500"));
    EXPECT_FALSE(pc.Run(Ms(2000)).exitCode.has_value());
    const Screen& before = pc.Shot("before");
    ASSERT_EQ(before.mode.number, 0x12);
    PointSet expected = Outline(0, 0, c.maxX, c.maxY, Width, Height, InstructionLines);
    AddLine(expected, 0, c.maxY / 2, c.maxX, c.maxY / 2, Width, Height, InstructionLines);
    AddLine(expected, c.maxX / 2, 0, c.maxX / 2, c.maxY, Width, Height, InstructionLines);
    EXPECT_TRUE(LitPixelsAre(before, expected, InstructionLines));
    EXPECT_EQ(before.Pixel(c.maxX, c.maxY), 15);
    EXPECT_EQ(before.Pixel(c.maxX / 2, c.maxY / 2), 15);
    const char* const lines[] = {"Now rotate your calibration \"knobs\"",
                                 "on the top or bottom of the joystick",
                                 "so that the flashing dot is in the", "center of the crosshairs.",
                                 "Press any joystick button when done."};
    for (int row = 1; row <= 5; ++row) {
      const std::string line = lines[row - 1];
      EXPECT_EQ(before.Cells(row, 40, static_cast<int>(line.size())), line);
      EXPECT_EQ(before.Colour(row, 40), 7);
    }
    // The sweep's four lines are gone with the screen that held them.
    EXPECT_EQ(before.text[5].find("Slowly"), std::string::npos);
    EXPECT_EQ(before.cursorRow, 6);
    EXPECT_EQ(before.cursorColumn, 1);
  }
}

// The pixels a marker at (x, y) changes: the four sides of the square from
// (x - 2, y - 2) to (x + 2, y + 2) each invert their pixels once, so the
// corners, drawn twice, stay; what lies off the screen is not drawn.
PointSet MarkerPixels(int x, int y) {
  std::map<Point, int> drawn;
  const int lines[4][4] = {{x - 2, y + 2, x + 2, y + 2},
                           {x - 2, y - 2, x + 2, y - 2},
                           {x + 2, y - 2, x + 2, y + 2},
                           {x - 2, y - 2, x - 2, y + 2}};
  for (const auto& line : lines) {
    PointSet points;
    AddLine(points, line[0], line[1], line[2], line[3], Width, Height);
    for (const Point& p : points) drawn[p]++;
  }
  PointSet changed;
  for (const auto& [point, times] : drawn) {
    if (times % 2 == 1) changed.insert(point);
  }
  return changed;
}

TEST(TrimscopeCentering, MarkerInvertsWhatItCoversAndRestoresTheScreenExactly) {
  struct Case {
    const char* stick;
    int x, y;
    size_t pixels;  // that the marker changes
  };
  const Case cases[] = {
      {"199 150", 199, 150, 12},     // on the crosshairs' crossing
      {"399 40", 399, 40, 12},       // on the box's right edge, over the text
      {"330 8", 330, 8, 12},         // over the first instruction line
      {"1 1", 1, 1, 6},              // clipped at the top-left corner
      {"65535 65535", -1, -1, 2},    // 65535 polls: -1 on both axes
      {"2000 2000", 2000, 2000, 0},  // wholly off the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stick);
    TrimscopePc pc;
    std::vector<Screen> lit;
    std::vector<Screen> dark;
    pc.OnTone([&](const ToneChange& t) {
      // The marker is on the screen whenever the tone changes in a pass,
      // and erased when the speaker goes off on the way out.
      (t.on ? lit : dark).push_back(Capture(pc.machine));
    });
    // A reading of 65535 polls an axis takes 0.66 s; the button may be seen
    // late.
    pc.Schedule(CenteringScript("399 301", c.stick, 3000));
    pc.Run(Ms(5000));
    const Screen& before = pc.Shot("before");
    ASSERT_GE(lit.size(), 2u);
    ASSERT_EQ(dark.size(), 1u);
    const PointSet marker = MarkerPixels(c.x, c.y);
    EXPECT_EQ(marker.size(), c.pixels);
    for (const Screen& shown : {lit.front(), lit.back()}) {
      EXPECT_TRUE(DifferenceIs(before, shown, marker));
    }
    EXPECT_TRUE(DifferenceIs(before, dark.front(), {}));
  }
}

TEST(TrimscopeCentering, ToneIs1000OnTheSlopeMinusOneLineAndFollowsTheFormulaElsewhere) {
  struct Case {
    const char* stick;
    int f;  // 3 x ((100 - x) + (50 - y)) + 1000, in 16 bits
  };
  // Extents 200 and 100: halves 100 and 50, whose sum is 150.
  const Case cases[] = {
      {"100 50", 1000},                        // the centre
      {"149 1", 1000},                         // elsewhere on x + y = 150
      {"1 149", 1000},       {"90 50", 1030},  // 10 short of the line
      {"110 50", 970},                         // 10 beyond it
      {"400 77", 19},                          // 327 beyond: the lowest tone that sounds
      {"400 78", 16},                          // 328 beyond: ignored, the 1000 Hz tone goes on
      {"400 83", 1},                           // 333 beyond
      {"400 84", -2},                          // 334 beyond: 65534 Hz, far above hearing
      {"65535 65535", 1456},                   // -1 and -1: 3 x (101 + 51) + 1000
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stick);
    TrimscopePc pc;
    pc.Schedule(CenteringScript("200 100", c.stick, 4000));
    pc.Run(Ms(6000));
    const std::vector<ToneChange> tones = pc.TonesFrom(Ms(1700));
    ASSERT_GE(tones.size(), 5u);
    const auto request = static_cast<uint16_t>(static_cast<int16_t>(c.f));
    const bool sounds = request >= 19;
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_TRUE(tones[i].on) << i;
      const uint32_t expected = i % 2 == 0 || !sounds ? 1000 : HeardHz(request);
      EXPECT_EQ(tones[i].hz, expected) << i;
    }
    if (sounds) {
      // The marker shows for the 30 ms pause at 1000 Hz.
      const emu::TimeNs shownNs = tones[1].atNs - tones[0].atNs;
      EXPECT_GE(shownNs, Ms(29));
      EXPECT_LE(shownNs, Ms(31));
    }
    EXPECT_FALSE(tones.back().on) << "silent on the way out";
    EXPECT_FALSE(pc.final.speakerOn);
  }
}

}  // namespace
}  // namespace harness
