// SPDX-License-Identifier: GPL-2.0-or-later
// stickmon in DOSBox against the emulated PC: the monitor screen with the
// sticks centred, with joystick A's X axis at its end and with button 1
// held, F10's exit code; and the missing-adapter screen.  Every screen on
// cga, ega, vgaonly and hercules.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <sstream>
#include <thread>

#include "tests/dosbox/dosbox_fixture.h"

namespace harness {
namespace {

using namespace std::chrono_literals;

const Machine Machines[] = {
    {"cga", "cga"}, {"ega", "ega"}, {"vgaonly", "vga"}, {"hercules", "hercules"}};

// The counts of A X, A Y, B X, B Y as the monitor shows them, read through
// the font from the rows below the labels "X1" and "X2".
struct ShownCounts {
  std::filesystem::path capture;
  std::array<int, 4> axes{};
  std::string rows;
};

bool ReadCounts(const std::filesystem::path& capture, const EmulatedShot& emulated,
                ShownCounts& counts) {
  const EmulatedShot layout = AsCaptured(emulated, capture);
  const ColourPicture picture = ReadAs(capture, layout);
  if (picture.colours.empty()) return false;
  counts = ShownCounts{capture, {}, ""};
  int found = 0;
  for (int row = 0; row + 2 < layout.grid.rows; ++row) {
    const std::string label = RowText(layout.picture, layout.grid, row, layout.Font());
    if (label.rfind("X1", 0) != 0 && label.rfind("X2", 0) != 0) continue;
    const std::string values = RowText(picture, layout.grid, row + 2, layout.Font());
    if (values.find_first_not_of(" -0123456789") != std::string::npos) return false;
    counts.rows += values + "\n";
    std::istringstream numbers(values);
    const int first = label[1] == '1' ? 0 : 2;
    numbers >> counts.axes[first] >> counts.axes[first + 1];
    ++found;
  }
  return found == 2;
}

// Whether the counts can come from one sample: the monitor counts the polls
// before a line's change plus one for each change noted before it, so two
// distinct counts of one sample lie at least two apart.  A capture taken
// while the monitor rewrites its counts can show counts of two samples.
bool OneSample(const std::array<int, 4>& shown) {
  std::array<int, 4> sorted = shown;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 1; i < sorted.size(); ++i) {
    if (sorted[i] == sorted[i - 1] + 1) return false;
  }
  return true;
}

// The monitor rewrites its counts all the time, and DOSBox's counts can
// change by one from one sample to the next: a capture is taken again when
// it caught a count half drawn or counts of two samples.
ShownCounts CountsCapture(Dosbox& dosbox, const EmulatedShot& layout) {
  ShownCounts counts;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const auto capture = dosbox.Capture();
    if (capture.empty()) break;
    if (ReadCounts(capture, layout, counts) && OneSample(counts.axes)) return counts;
    std::this_thread::sleep_for(250ms);
  }
  ADD_FAILURE() << "no capture with the readable counts of one sample in " << dosbox.Folder();
  return ShownCounts{};
}

// Script positions that give these counts: the i-th smallest distinct count
// c (from 0) is a line that dropped on poll c - i + 1, which is the position
// that drops it there.
std::string StickLines(int ms, const std::array<int, 4>& shown) {
  std::vector<int> distinct(shown.begin(), shown.end());
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::array<int, 4> position{};
  for (int axis = 0; axis < 4; ++axis) {
    const auto rank = std::find(distinct.begin(), distinct.end(), shown[axis]) - distinct.begin();
    position[axis] = shown[axis] - static_cast<int>(rank) + 1;
  }
  std::ostringstream lines;
  lines << "at " << ms << " stick a " << position[0] << " " << position[1] << "\n"
        << "at " << ms << " stick b " << position[2] << " " << position[3] << "\n";
  return lines.str();
}

class StickmonInDosbox : public ::testing::TestWithParam<Machine> {};

TEST_P(StickmonInDosbox, MonitorScreensAndF10MatchTheEmulatedPc) {
  const Machine machine = GetParam();
  const EmulatedRun layout =
      RunOnEmulatedPc("stickmon", machine, "shot 1000 layout\nat 1100 key f10\n", "layout");
  ASSERT_EQ(layout.shots.count("layout"), 1u);
  const EmulatedShot& like = layout.shots.at("layout");

  auto dosbox = StartDosbox(machine.dosbox, "4axis", "joy-4axis.map", "STICKMON", "STICKMON.COM");
  ASSERT_NE(dosbox, nullptr);
  std::this_thread::sleep_for(2s);
  const ShownCounts centred = CountsCapture(*dosbox, like);
  // l: joystick A's X axis to its end; z: button 1.
  dosbox->Down("l");
  std::this_thread::sleep_for(500ms);
  const ShownCounts moved = CountsCapture(*dosbox, like);
  dosbox->Down("z");
  std::this_thread::sleep_for(500ms);
  const ShownCounts held = CountsCapture(*dosbox, like);
  dosbox->Up("z");
  dosbox->Up("l");
  dosbox->Key("F10");
  const DosboxEnd end = AwaitEnd(*dosbox);

  // A held button shows as latched and, once read, as not latched until the
  // next timer tick latches it again: the shots cover two ticks.
  std::ostringstream script;
  script << StickLines(0, centred.axes) << "shot 1000 centred\n"
         << StickLines(1000, moved.axes) << "shot 2000 moved\n"
         << StickLines(2000, held.axes) << "at 2000 button a1 down\n"
         << "shots 3000 3110 5 held\n"
         << "at 3200 key f10\n"
         << "shot end ended\n";
  const EmulatedRun emulated = RunOnEmulatedPc("stickmon", machine, script.str(), "monitor");
  EXPECT_EQ(CompareScreens("sticks centred", machine.dosbox, centred.capture, emulated, "centred"),
            "")
      << centred.rows;
  EXPECT_EQ(
      CompareScreens("joystick A's X at its end", machine.dosbox, moved.capture, emulated, "moved"),
      "")
      << moved.rows;
  EXPECT_EQ(CompareScreens("button 1 held", machine.dosbox, held.capture, emulated, "held"), "")
      << held.rows;
  EXPECT_EQ(end.exitCode, emulated.status) << "exit code after F10 on " << machine.dosbox;
  EXPECT_EQ(CompareCursorShapes("after F10", machine.dosbox, end.cursor, emulated, "ended"), "");
}

TEST_P(StickmonInDosbox, MissingAdapterScreenMatchesTheEmulatedPc) {
  const Machine machine = GetParam();
  const EmulatedRun emulated =
      RunOnEmulatedPc("stickmon", machine, "at 0 port absent\nshot end missing\n", "missing");
  ASSERT_EQ(emulated.shots.count("missing"), 1u);
  auto dosbox = StartDosbox(machine.dosbox, "none", "joy-4axis.map", "STICKMON", "STICKMON.COM");
  ASSERT_NE(dosbox, nullptr);
  const DosboxEnd end = AwaitEnd(*dosbox, &emulated, "missing");
  EXPECT_EQ(CompareCursorShapes("missing adapter", machine.dosbox, end.cursor, emulated, "missing"),
            "");
  EXPECT_EQ(CompareScreens("missing adapter", machine.dosbox, end.capture, emulated, "missing"),
            "");
  EXPECT_EQ(end.exitCode, emulated.status) << "exit code without an adapter on " << machine.dosbox;
}

INSTANTIATE_TEST_SUITE_P(Machines, StickmonInDosbox, ::testing::ValuesIn(Machines),
                         MachineTestName);

}  // namespace
}  // namespace harness
