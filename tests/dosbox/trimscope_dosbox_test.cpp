// SPDX-License-Identifier: GPL-2.0-or-later
// trimscope in DOSBox against the emulated PC: one run per machine through
// the introduction, the button test with button 1 held, the sweep's box
// with the stick at both ends, the centering aid, the closing screen and
// exit code 0; the adapter refusal on hercules (exit code 1); ESC in the
// button test (exit code 2); the button test from mode 7 on vgaonly; after
// each run's end, the cursor shape it left.  The graphics screens are
// compared with the emulated screens at the counts read from the captures:
// the box's right and bottom edges, the horizontal crosshair and the marker.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "tests/dosbox/dosbox_fixture.h"

namespace harness {
namespace {

using namespace std::chrono_literals;

// The emulated run through every screen, with the sticks where the captures
// put them.  The sweep's box shows only the largest counts seen, so the stick
// stands at the extents of the sweep's capture from the start of the sweep,
// and at the final extents (those the centering aid's box shows) after it.
struct Counts {
  int sweepX, sweepY;  // the box of the sweep's capture
  int maxX, maxY;      // the box of the centering aid
  int markerX, markerY;
};

std::string FullRun(const Counts& counts) {
  std::ostringstream script;
  script << "shot 500 intro\n"
         << "at 1000 key space\n"
         << "at 1500 button a1 down\n"
         << "shot 1800 buttons\n"
         << "at 1900 button a1 up\n"
         << "at 2000 stick a " << counts.sweepX << " " << counts.sweepY << "\n"
         << "at 2000 key g\n"
         << "shot 3600 sweep\n"
         << "at 3650 stick a " << counts.maxX << " " << counts.maxY << "\n"
         << "at 3700 stick a " << counts.markerX << " " << counts.markerY << "\n"
         << "at 3800 button a1 down\n"
         << "at 3850 button a1 up\n"
         // The marker shows for 30 ms of every pass.
         << "shots 4500 4560 5 centering\n"
         << "at 4700 button a1 down\n"
         << "at 4750 button a1 up\n"
         << "shot 5600 closing\n"
         << "at 5700 button a1 down\n"
         << "shot end ended\n";
  return script.str();
}

bool Lit(const ColourPicture& picture, int x, int y) { return picture.At(x, y) != 0; }

// The box's right and bottom edges: where the runs of lit pixels of its top
// and left edges from the origin end; a bottom of -1 when the left edge
// reaches the last line (the bottom edge lies below the screen).
struct Extents {
  int maxX = -1;
  int bottom = -1;
};

Extents ReadExtents(const ColourPicture& picture) {
  Extents extents;
  while (extents.maxX + 1 < picture.width && Lit(picture, extents.maxX + 1, 0)) ++extents.maxX;
  while (extents.bottom + 1 < picture.height && Lit(picture, 0, extents.bottom + 1)) {
    ++extents.bottom;
  }
  if (extents.bottom == picture.height - 1) extents.bottom = -1;
  return extents;
}

// The horizontal crosshair: the first lit pixel of column 1 below the top edge.
int CrosshairRow(const ColourPicture& picture) {
  for (int y = 1; y < picture.height; ++y) {
    if (Lit(picture, 1, y)) return y;
  }
  return -1;
}

// The marker's centre when the capture differs from the screen without a
// marker in exactly the marker's twelve pixels: the outline of a 5 x 5
// square drawn with exclusive-or, which leaves its corners as they were.
bool MarkerCentre(const ColourPicture& capture, const ColourPicture& unmarked, int& x, int& y,
                  std::string& seen) {
  std::vector<std::pair<int, int>> differing;
  for (int py = 0; py < capture.height; ++py) {
    for (int px = 0; px < capture.width; ++px) {
      if (capture.At(px, py) != unmarked.At(px, py)) differing.emplace_back(px, py);
    }
  }
  seen = std::to_string(differing.size()) + " pixels differ from the screen without a marker";
  if (differing.size() != 12) return false;
  // The first differing pixel is the top side's left one.
  x = differing.front().first + 1;
  y = differing.front().second + 2;
  std::vector<std::pair<int, int>> marker;
  for (int py = y - 2; py <= y + 2; ++py) {
    for (int px = x - 2; px <= x + 2; ++px) {
      const bool side = std::abs(px - x) == 2 || std::abs(py - y) == 2;
      const bool corner = std::abs(px - x) == 2 && std::abs(py - y) == 2;
      if (side && !corner) marker.emplace_back(px, py);
    }
  }
  seen = "a marker at " + std::to_string(x) + ", " + std::to_string(y);
  return marker == differing;
}

const Machine ColourMachines[] = {{"cga", "cga"}, {"ega", "ega"}, {"vgaonly", "vga"}};

class TrimscopeInDosbox : public ::testing::TestWithParam<Machine> {};

TEST_P(TrimscopeInDosbox, EveryScreenMatchesTheEmulatedPc) {
  const Machine machine = GetParam();
  // The screens' modes, colours and cells, from a run at arbitrary counts.
  const EmulatedRun modes =
      RunOnEmulatedPc("trimscope", machine, FullRun(Counts{150, 150, 150, 150, 75, 75}), "modes");
  ASSERT_EQ(modes.status, 0);

  auto dosbox = StartDosbox(machine.dosbox, "4axis", "trim-4axis.map", "TRIMSCOPE", "TRIMSCOP.COM");
  ASSERT_NE(dosbox, nullptr);
  const auto intro = SettledCapture(*dosbox, modes, "intro");
  dosbox->Key("space");
  std::this_thread::sleep_for(700ms);
  // z: button 1.
  dosbox->Down("z");
  std::this_thread::sleep_for(500ms);
  const auto buttons = SettledCapture(*dosbox, modes, "buttons");
  dosbox->Up("z");
  std::this_thread::sleep_for(300ms);

  // The sweep: the mode change resizes DOSBox's window and releases held
  // keys, so the stick keys go down once the graphics screen is there.
  // j, i: X and Y to their low ends; l, k: to their high ends.
  const EmulatedShot& graphics = modes.shots.at("sweep");
  ASSERT_TRUE(PressForMode(*dosbox, "g", 0, graphics)) << "no sweep in " << dosbox->Folder();
  std::this_thread::sleep_for(1200ms);
  const auto resting = StillCapture(*dosbox, graphics);
  ASSERT_FALSE(resting.empty());
  const Extents centre = ReadExtents(ReadAs(resting, graphics));
  // The box reaches past the resting stick's box at the high ends; a key
  // lost on the way is pressed again.
  std::filesystem::path sweep;
  Extents reached;
  for (int press = 0; press < 3; ++press) {
    dosbox->Down("j");
    dosbox->Down("i");
    std::this_thread::sleep_for(400ms);
    dosbox->Up("j");
    dosbox->Up("i");
    dosbox->Down("l");
    dosbox->Down("k");
    std::this_thread::sleep_for(600ms);
    sweep = StillCapture(*dosbox, graphics);
    dosbox->Up("l");
    dosbox->Up("k");
    if (sweep.empty()) continue;
    reached = ReadExtents(ReadAs(sweep, graphics));
    const bool bottomReached =
        reached.bottom < 0 || (centre.bottom >= 0 && reached.bottom > centre.bottom + 40);
    if (reached.maxX > centre.maxX + 40 && bottomReached) break;
  }
  ASSERT_FALSE(sweep.empty());
  std::this_thread::sleep_for(300ms);
  // DOSBox takes the events that came since its last look at once: a
  // button pressed and released in between would never be seen down.
  dosbox->Press("z", 200);
  std::this_thread::sleep_for(1000ms);
  // The counts: the box's extents from the centering aid's box, its height
  // from the horizontal crosshair where the bottom edge is off the screen,
  // and the marker from two captures in a row that show it in the same place
  // (the counts of a resting stick can differ by one from reading to
  // reading).
  Counts counts{reached.maxX, reached.bottom, -1, -1, -1, -1};
  std::filesystem::path marked;
  std::map<std::pair<int, int>, ColourPicture> unmarkedScreens;
  std::string seen;
  for (int attempt = 0; attempt < 20 && marked.empty(); ++attempt) {
    const auto capture = dosbox->Capture();
    if (capture.empty()) break;
    const ColourPicture picture = ReadAs(capture, graphics);
    const Extents box = ReadExtents(picture);
    const int crosshair = CrosshairRow(picture);
    if (crosshair < 0 || box.maxX < 0) {
      seen += "\n  " + capture.filename().string() + ": no box and crosshairs";
      continue;
    }
    const int maxX = box.maxX;
    const int maxY = box.bottom >= 0 ? box.bottom : 2 * crosshair;
    if (unmarkedScreens.count({maxX, maxY}) == 0) {
      Counts away = counts;
      away.maxX = maxX;
      away.maxY = maxY;
      if (away.sweepY < 0) away.sweepY = maxY;
      away.markerX = away.markerY = 2000;
      const EmulatedRun unmarked = RunOnEmulatedPc("trimscope", machine, FullRun(away), "unmarked");
      const auto shots = ShotsNamed(unmarked, "centering");
      ASSERT_FALSE(shots.empty());
      unmarkedScreens[{maxX, maxY}] = shots.front()->picture;
    }
    int x = 0, y = 0;
    std::string shows;
    const bool marker = MarkerCentre(picture, unmarkedScreens.at({maxX, maxY}), x, y, shows);
    seen += "\n  " + capture.filename().string() + ": " + shows;
    if (marker && x == counts.markerX && y == counts.markerY && maxX == counts.maxX &&
        maxY == counts.maxY) {
      marked = capture;
    }
    counts.maxX = maxX;
    counts.maxY = maxY;
    counts.markerX = marker ? x : -1;
    counts.markerY = marker ? y : -1;
  }
  if (counts.sweepY < 0) counts.sweepY = counts.maxY;
  ASSERT_FALSE(marked.empty()) << "no two captures in a row show the marker in the same place in "
                               << dosbox->Folder() << seen;
  ASSERT_TRUE(PressForMode(*dosbox, "z", 200, modes.shots.at("closing")))
      << "no closing screen in " << dosbox->Folder();
  const auto closing = SettledCapture(*dosbox, modes, "closing");
  dosbox->Press("z", 200);
  const DosboxEnd end = AwaitEnd(*dosbox);

  const EmulatedRun emulated = RunOnEmulatedPc("trimscope", machine, FullRun(counts), "counts");
  std::ostringstream read;
  read << "sweep's box to " << counts.sweepX << ", " << counts.sweepY << "; box to " << counts.maxX
       << ", " << counts.maxY << "; marker at " << counts.markerX << ", " << counts.markerY;
  const std::string countsRead = read.str();
  EXPECT_EQ(CompareScreens("introduction", machine.dosbox, intro, emulated, "intro"), "");
  EXPECT_EQ(
      CompareScreens("button test, button 1 held", machine.dosbox, buttons, emulated, "buttons"),
      "");
  EXPECT_EQ(CompareScreens("sweep at the stick's ends", machine.dosbox, sweep, emulated, "sweep"),
            "")
      << countsRead;
  EXPECT_EQ(CompareScreens("centering aid", machine.dosbox, marked, emulated, "centering"), "")
      << countsRead;
  EXPECT_EQ(CompareScreens("closing screen", machine.dosbox, closing, emulated, "closing"), "");
  EXPECT_EQ(end.exitCode, 0) << "exit code after the closing screen on " << machine.dosbox;
  EXPECT_EQ(end.exitCode, emulated.status);
  EXPECT_EQ(CompareCursorShapes("after the closing screen", machine.dosbox, end.cursor, emulated,
                                "ended"),
            "");
}

INSTANTIATE_TEST_SUITE_P(Machines, TrimscopeInDosbox, ::testing::ValuesIn(ColourMachines),
                         MachineTestName);

// A run that ends early: the screen it leaves and its exit code.
struct EarlyEnd {
  const char* scenario;
  Machine machine;
  const char* emulatedScript;
  int exitCode;
};

void PrintTo(const EarlyEnd& end, std::ostream* out) {
  *out << end.scenario << " on " << end.machine.dosbox;
}

class TrimscopeEndsEarlyInDosbox : public ::testing::TestWithParam<EarlyEnd> {};

TEST_P(TrimscopeEndsEarlyInDosbox, LastScreenAndExitCodeMatchTheEmulatedPc) {
  const EarlyEnd& end = GetParam();
  const EmulatedRun emulated =
      RunOnEmulatedPc("trimscope", end.machine, end.emulatedScript, "ended");
  ASSERT_EQ(emulated.shots.count("ended"), 1u);
  auto dosbox =
      StartDosbox(end.machine.dosbox, "4axis", "trim-4axis.map", "TRIMSCOPE", "TRIMSCOP.COM");
  ASSERT_NE(dosbox, nullptr);
  if (end.exitCode == 2) {
    const EmulatedRun intro = RunOnEmulatedPc(
        "trimscope", end.machine, "shot 500 intro\nat 600 key space\nat 700 key esc\n", "intro");
    SettledCapture(*dosbox, intro, "intro");
    dosbox->Key("space");
    std::this_thread::sleep_for(700ms);
    dosbox->Key("Escape");
  }
  const DosboxEnd ended = AwaitEnd(*dosbox, &emulated, "ended");
  EXPECT_EQ(CompareScreens(end.scenario, end.machine.dosbox, ended.capture, emulated, "ended"), "");
  EXPECT_EQ(CompareCursorShapes(end.scenario, end.machine.dosbox, ended.cursor, emulated, "ended"),
            "");
  EXPECT_EQ(ended.exitCode, end.exitCode) << end.scenario;
  EXPECT_EQ(ended.exitCode, emulated.status) << end.scenario;
}

const EarlyEnd EarlyEnds[] = {
    {"adapter refused", {"hercules", "hercules"}, "shot end ended\n", 1},
    {"ESC in the button test",
     {"vgaonly", "vga"},
     "at 1000 key space\nat 2000 key esc\nshot end ended\n",
     2},
};

INSTANTIATE_TEST_SUITE_P(Ends, TrimscopeEndsEarlyInDosbox, ::testing::ValuesIn(EarlyEnds),
                         [](const ::testing::TestParamInfo<EarlyEnd>& info) {
                           return info.param.exitCode == 1 ? "AdapterRefusedOnHercules"
                                                           : "EscInTheButtonTest";
                         });

// From mode 7 on a VGA, whose attribute controller draws the labels'
// backgrounds through the mode's palette: the button test with button 1
// released, held and released again, then ESC (exit code 2).
TEST(TrimscopeFromModeSevenInDosbox, ButtonTestWithAButtonHeldAndReleased) {
  const Machine machine{"vgaonly", "vga", 7};
  const EmulatedRun emulated = RunOnEmulatedPc("trimscope", machine,
                                               "shot 500 intro\n"
                                               "at 1000 key space\n"
                                               "shot 1400 released\n"
                                               "at 1500 button a1 down\n"
                                               "shot 1800 held\n"
                                               "at 1900 button a1 up\n"
                                               "shot 2300 again\n"
                                               "at 2400 key esc\n"
                                               "shot end ended\n",
                                               "mode7");
  ASSERT_EQ(emulated.shots.count("ended"), 1u);
  ASSERT_EQ(emulated.shots.at("held").dump["video"]["mode"], 7);

  auto dosbox = StartDosbox(machine.dosbox, "4axis", "trim-4axis.map", "TRIMSCOPE", "TRIMSCOP.COM",
                            machine.startMode);
  ASSERT_NE(dosbox, nullptr);
  const auto intro = SettledCapture(*dosbox, emulated, "intro");
  dosbox->Key("space");
  std::this_thread::sleep_for(700ms);
  const auto released = SettledCapture(*dosbox, emulated, "released");
  // z: button 1.
  dosbox->Down("z");
  std::this_thread::sleep_for(500ms);
  const auto held = SettledCapture(*dosbox, emulated, "held");
  dosbox->Up("z");
  std::this_thread::sleep_for(500ms);
  const auto again = SettledCapture(*dosbox, emulated, "again");
  dosbox->Key("Escape");
  const DosboxEnd end = AwaitEnd(*dosbox, &emulated, "ended");

  EXPECT_EQ(CompareScreens("introduction from mode 7", machine.dosbox, intro, emulated, "intro"),
            "");
  EXPECT_EQ(CompareScreens("button test from mode 7, buttons released", machine.dosbox, released,
                           emulated, "released"),
            "");
  EXPECT_EQ(CompareScreens("button test from mode 7, button 1 held", machine.dosbox, held, emulated,
                           "held"),
            "");
  EXPECT_EQ(CompareScreens("button test from mode 7, button 1 released again", machine.dosbox,
                           again, emulated, "again"),
            "");
  EXPECT_EQ(CompareScreens("ESC from mode 7", machine.dosbox, end.capture, emulated, "ended"), "");
  EXPECT_EQ(end.exitCode, 2);
  EXPECT_EQ(end.exitCode, emulated.status);
  EXPECT_EQ(CompareCursorShapes("ESC from mode 7", machine.dosbox, end.cursor, emulated, "ended"),
            "");
}

}  // namespace
}  // namespace harness
