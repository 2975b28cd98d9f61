// SPDX-License-Identifier: GPL-2.0-or-later
// The stickmon executable run as a user runs it: a script drives the sticks,
// buttons and keys, and dumps show the screen while it runs and at its end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/stickmon/screen_fixture.h"
#include "tests/support/run_executable.h"

#ifdef STICKMON_EXE

namespace {

using harness::BlankRow;
using harness::ExecutableRun;
using harness::FreshFolder;
using harness::ReadFile;
using harness::RowWith;
using harness::RunExecutable;
using Json = nlohmann::json;

// Starts the stickmon executable in a fresh folder with a script from the data directory, then
// compares its exit status and JSON dumps with what is expected. The helpers build the expected
// screen by laying rows of text over a blank grid. The folder is removed as the last step of a
// case, so a failed ASSERT, which leaves the test early, also leaves the dumps on disk.
const std::string DataDir = TEST_DATA_DIR;

// The quotes keep a data path with blanks in it together as one argument.
std::string Script(const std::string& name) { return "--script '" + DataDir + "/" + name + "'"; }

std::vector<std::string> Text(const Json& dump) {
  return dump["text"].get<std::vector<std::string>>();
}

// The monitor's screen with the two value rows given.
std::vector<std::string> MonitorText(const std::string& row3, const std::string& row12) {
  // The vector counts from 0 and the parameters from 1: row3 goes to rows[2] and row12 to
  // rows[11].
  std::vector<std::string> rows(harness::Rows, BlankRow);
  rows[0] = RowWith({{1, "X1"}, {15, "Y1"}, {29, "S1 S3"}, {52, "JOYSTICK"}, {62, "A"}});
  rows[2] = row3;
  rows[9] = RowWith({{1, "X2"}, {15, "Y2"}, {29, "S2 S4"}, {52, "JOYSTICK"}, {62, "B"}});
  rows[11] = row12;
  rows[24] = RowWith({{30, "PRESS F10 TO EXIT"}});
  return rows;
}

// Every item starts with its sign position, so a count of 7 is passed as " 7", a released button
// as " 0" and a pressed one as "-1".
std::string ValueRow(const std::string& x, const std::string& y, const std::string& button1,
                     const std::string& button2) {
  return RowWith({{1, x}, {15, y}, {29, button1}, {32, button2}});
}

TEST(StickmonEndToEnd, MonitorsUntilShiftF10) {
  struct Case {
    const char* machine;
    int monitorMode;
    int endMode;
    int endCursorRow;
  };
  // The mda stays in mode 7 throughout. With no mode change to send the cursor home, it ends on
  // row 2 there instead of row 1.
  for (const Case& c : {Case{"vga", 6, 3, 1}, Case{"mda", 7, 7, 2}}) {
    SCOPED_TRACE(c.machine);
    const auto folder = FreshFolder(std::string("stickmon-monitor-") + c.machine);
    const ExecutableRun run = RunExecutable(
        STICKMON_EXE,
        Script("stickmon_monitor.txt") + " --machine " + c.machine + " --dump end.json", folder);
    ASSERT_EQ(run.status, 0) << run.standardError;
    EXPECT_EQ(run.standardError, "");

    // The command line asks only for end.json; this dump and the two below are made by the script
    // while the monitor runs.
    const Json running = Json::parse(ReadFile(folder / "running.json"));
    EXPECT_FALSE(running["ended"]);
    EXPECT_EQ(running["video"]["mode"], c.monitorMode);
    EXPECT_FALSE(running["cursor"]["visible"]);
    // A-Y drops first (7), then B-X (39 + 1), B-Y (59 + 2), A-X (123 + 3).
    EXPECT_EQ(Text(running),
              MonitorText(ValueRow(" 126", " 7", " 0", "-1"), ValueRow(" 40", " 61", "-1", " 0")));

    // Joystick B unplugged keeps its counts; its buttons read released.
    const Json wide = Json::parse(ReadFile(folder / "wide.json"));
    EXPECT_EQ(Text(wide), MonitorText(ValueRow(" 255", " 255", " 0", "-1"),
                                      ValueRow(" 40", " 61", " 0", " 0")));
    const Json narrow = Json::parse(ReadFile(folder / "narrow.json"));
    // The counts were 255 in the dump before, so any digit the shorter 7 failed to overwrite would
    // show up here.
    EXPECT_EQ(Text(narrow),
              MonitorText(ValueRow(" 7", " 7", " 0", "-1"), ValueRow(" 40", " 61", " 0", " 0")));

    const Json end = Json::parse(ReadFile(folder / "end.json"));
    EXPECT_EQ(end["program"], "stickmon");
    EXPECT_TRUE(end["ended"]);
    EXPECT_EQ(end["exit_code"], 0);
    // The bound is in virtual time, so it does not depend on how fast the host is.
    EXPECT_LT(end["virtual_ms"].get<int>(), 810);
    EXPECT_EQ(end["video"]["mode"], c.endMode);
    EXPECT_EQ(Text(end), std::vector<std::string>(harness::Rows, BlankRow));
    EXPECT_EQ(end["cursor"]["row"], c.endCursorRow);
    EXPECT_EQ(end["cursor"]["column"], 1);
    EXPECT_TRUE(end["cursor"]["visible"]);
    std::filesystem::remove_all(folder);
  }
}

TEST(StickmonEndToEnd, NoAdapterShowsTheMessageAndEnds) {
  for (const char* machine : {"vga", "mda"}) {
    SCOPED_TRACE(machine);
    const auto folder = FreshFolder(std::string("stickmon-no-adapter-") + machine);
    const ExecutableRun run = RunExecutable(
        STICKMON_EXE,
        Script("stickmon_no_adapter.txt") + " --machine " + machine + " --dump end.json", folder);
    ASSERT_EQ(run.status, 0) << run.standardError;
    const Json end = Json::parse(ReadFile(folder / "end.json"));
    EXPECT_TRUE(end["ended"]);
    EXPECT_EQ(end["exit_code"], 0);
    // The start-up mode is back by now: 7 on the mda, 3 on the vga.
    EXPECT_EQ(end["video"]["mode"], std::string(machine) == "mda" ? 7 : 3);
    std::vector<std::string> expected(harness::Rows, BlankRow);
    expected[9] = RowWith({{20, "NO ANALOG ADAPTER FOUND AT ADDRESS &H201"}});
    EXPECT_EQ(Text(end), expected);
    // The cursor is not left behind the message, which stands on row 10, but at the start of row
    // 21.
    EXPECT_EQ(end["cursor"]["row"], 21);
    EXPECT_EQ(end["cursor"]["column"], 1);
    EXPECT_TRUE(end["cursor"]["visible"]);
    std::filesystem::remove_all(folder);
  }
}

TEST(StickmonEndToEnd, CtrlBreakAndOtherKeysLeaveItRunning) {
  const auto folder = FreshFolder("stickmon-keys");
  const ExecutableRun run = RunExecutable(
      STICKMON_EXE, Script("stickmon_keys.txt") + " --timeout 500 --dump end.json", folder);
  // None of the scripted keys may end the monitor, so the run has to reach its --timeout. Status
  // 124 reports that, and the dump agrees with ended false and a null exit code.
  ASSERT_EQ(run.status, 124) << run.standardError;
  const Json end = Json::parse(ReadFile(folder / "end.json"));
  EXPECT_FALSE(end["ended"]);
  EXPECT_TRUE(end["exit_code"].is_null());
  EXPECT_EQ(end["video"]["mode"], 6);
  // The counts match the first dump of the F10 test, but with all four buttons released.
  EXPECT_EQ(Text(end),
            MonitorText(ValueRow(" 126", " 7", " 0", " 0"), ValueRow(" 40", " 61", " 0", " 0")));
  std::filesystem::remove_all(folder);
}

}  // namespace

#endif
