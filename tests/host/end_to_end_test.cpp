// SPDX-License-Identifier: GPL-2.0-or-later
// The seam demo executable run as a user runs it: options, a script, exit
// statuses and dumps.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/run_executable.h"

#ifdef SEAMDEMO_EXE

namespace host {
namespace {

using harness::ExecutableRun;
using harness::FreshFolder;
using harness::ReadFile;
using harness::RunExecutable;
using Json = nlohmann::json;

// The executable finds relative names in each test's own folder, so the shared scripts are named
// through this path instead.
const std::string DataDir = TEST_DATA_DIR;

// The quotes keep a path with spaces together as one argument.
std::string Script(const std::string& name) { return "--script '" + DataDir + "/" + name + "'"; }

TEST(EndToEnd, ScriptedRunEndsWithTheProgramsCodeAndDumps) {
  const auto folder = FreshFolder("scripted");
  const ExecutableRun run = RunExecutable(
      SEAMDEMO_EXE, Script("seamdemo_keys.txt") + " --dump end.json --tone-log tones.txt", folder);
  ASSERT_EQ(run.status, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");

  // Button A2 held from 100 ms to 200 ms: the tone starts and stops at the
  // demo's next pass after each, a few milliseconds later.
  const auto tones = harness::ParseToneLog(ReadFile(folder / "tones.txt"));
  ASSERT_TRUE(tones) << ReadFile(folder / "tones.txt");
  // Exactly one start and one stop: a repeated line for an unchanged tone would fail here.
  ASSERT_EQ(tones->size(), 2u) << ReadFile(folder / "tones.txt");
  const harness::ToneLine on = (*tones)[0];
  const harness::ToneLine off = (*tones)[1];
  EXPECT_TRUE(on.on);
  EXPECT_EQ(on.hz, 1000u);
  EXPECT_FALSE(off.on);
  EXPECT_GE(on.atUs, 100000u);
  EXPECT_LT(on.atUs, 110000u);
  EXPECT_GE(off.atUs, 200000u);
  EXPECT_LT(off.atUs, 210000u);

  // No option names mid.json; the script itself asks for this dump at 400 ms, while the program is
  // still running.
  const Json mid = Json::parse(ReadFile(folder / "mid.json"));
  EXPECT_FALSE(mid["ended"]);
  EXPECT_TRUE(mid["exit_code"].is_null());
  EXPECT_EQ(mid["virtual_ms"], 400);
  EXPECT_EQ(mid["text"][4].get<std::string>().substr(0, 5), "KEY x");

  const Json end = Json::parse(ReadFile(folder / "end.json"));
  EXPECT_EQ(end["program"], "seamdemo");
  EXPECT_TRUE(end["ended"]);
  EXPECT_EQ(end["exit_code"], 0);
  EXPECT_GE(end["virtual_ms"].get<int>(), 1000);
  EXPECT_EQ(end["text"][0].get<std::string>().substr(0, 9), "SEAM DEMO");
  // 120 polls as scripted; 7% of the travel is 101.2 us, seen low on poll 21.
  EXPECT_EQ(end["text"][2].get<std::string>().substr(0, 15), "X   120 Y    21");
  EXPECT_EQ(end["text"][5].get<std::string>().substr(0, 3), "BYE");
  EXPECT_EQ(end["attributes"][0][0], 0x0F);
  EXPECT_EQ(end["speaker"]["on"], false);
  std::filesystem::remove_all(folder);
}

// Statuses 1 and 2 come from the demo itself. The host's own are 64 for bad input, 74 for an
// output it cannot write and 124 for a time-out.
TEST(EndToEnd, ExitStatuses) {
  struct Case {
    std::string arguments;
    int status;
    std::string inStandardError;  // "" for none at all
  };
  // Kept apart from Script() because the expected message repeats the bare path, followed by the
  // number of the faulty line, 3.
  const std::string badScript = DataDir + "/bad_key.txt";
  const Case cases[] = {
      {Script("seamdemo_esc.txt"), 2, ""},
      {Script("seamdemo_button.txt"), 1, ""},
      {Script("seamdemo_idle.txt") + " --timeout 300", 124,
       "stopped at the time-out of 300 virtual milliseconds"},
      {"--script '" + badScript + "'", 64, badScript + ":3: "},
      {Script("no_such_script.txt"), 64, "no_such_script.txt"},
      {Script("seamdemo_esc.txt") + " --machine pcjr", 64, "--machine"},
      {Script("seamdemo_esc.txt") + " --machine mda --start-mode 0x12", 64, "--start-mode"},
      {Script("seamdemo_esc.txt") + " --machnie vga", 64,
       "unknown option '--machnie' (did you mean --machine?); seamdemo --help lists the options"},
      // No host joystick has index 7 (tests run with none plugged in, and
      // never with eight), though the run opens no front end.
      {Script("seamdemo_esc.txt") + " --joystick 7", 64, "--joystick: no host joystick 7"},
      {Script("seamdemo_esc.txt") + " --display none --joystick 0,7", 64,
       "--joystick: no host joystick"},
      {Script("seamdemo_esc.txt") + " --dump no/such/folder/end.json", 74,
       "no/such/folder/end.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto folder = FreshFolder("status");
    // Bad input stops the run before anything runs: no output is written.
    const std::string outputs =
        c.status == 64 ? " --dump out.json --screenshot out.png --tone-log tones.txt" : "";
    const ExecutableRun run = RunExecutable(SEAMDEMO_EXE, c.arguments + outputs, folder);
    EXPECT_EQ(run.status, c.status) << run.standardError;
    if (c.status == 64) {
      // All three outputs were asked for in this case, so their absence shows that the run stopped
      // before writing.
      EXPECT_FALSE(std::filesystem::exists(folder / "out.json"));
      EXPECT_FALSE(std::filesystem::exists(folder / "out.png"));
      EXPECT_FALSE(std::filesystem::exists(folder / "tones.txt"));
    }
    // The empty case needs its own check: searching for an empty string succeeds in any text, so
    // find would accept unexpected messages.
    if (c.inStandardError.empty()) {
      EXPECT_EQ(run.standardError, "");
    } else {
      EXPECT_NE(run.standardError.find(c.inStandardError), std::string::npos) << run.standardError;
      // The first newline must be the last character. With no output at all both sides would be
      // npos and agree, but the check above has already failed then.
      EXPECT_EQ(run.standardError.find('\n'), run.standardError.size() - 1) << "one line";
    }
    std::filesystem::remove_all(folder);
  }
}

TEST(EndToEnd, StartUpScreenFollowsTheOptions) {
  struct Case {
    std::string options;
    int mode;
    bool graphics;
    int columns;
    int attribute;  // of every cell; 0 for a graphics screen
  };
  // The attribute option takes hexadecimal and decimal, so 30 is 0x1E. On the graphics screen the
  // requested 0x1F does not show, and each cell reads 0.
  const Case cases[] = {
      {"", 3, false, 80, 0x07},
      {"--machine mda --start-attribute 0x70", 7, false, 80, 0x70},
      {"--start-mode 1 --start-attribute 30", 1, false, 40, 30},
      {"--machine cga --start-mode 6 --start-attribute 0x1F", 6, true, 80, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const auto folder = FreshFolder("start");
    // The dump at 0 ms is taken at the program's first seam call, before it
    // has changed anything.
    {
      // The enclosing block closes the stream, so the whole script is on disk before the
      // executable opens it.
      std::ofstream script(folder / "start.txt");
      script << "at 0 dump start.json\nat 10 key esc\n";
    }
    const ExecutableRun run =
        RunExecutable(SEAMDEMO_EXE, "--script start.txt " + c.options, folder);
    // Status 2 is how the demo ends on Esc, which the script presses at 10 ms.
    ASSERT_EQ(run.status, 2) << run.standardError;
    const Json start = Json::parse(ReadFile(folder / "start.json"));
    EXPECT_EQ(start["video"]["mode"], c.mode);
    EXPECT_EQ(start["video"]["graphics"], c.graphics);
    ASSERT_EQ(start["text"].size(), 25u);
    const std::string blank(static_cast<size_t>(c.columns), ' ');
    for (int row = 0; row < 25; ++row) {
      std::string expected = blank;
      // The prompt is 12 characters, 4 for C:\> and 8 for the name, and replaces 12 blanks, so the
      // row keeps its 40 or 80 columns.
      if (row == 0 && !c.graphics) expected.replace(0, 12, "C:\\>SEAMDEMO");
      EXPECT_EQ(start["text"][row], expected) << "row " << row + 1;
      for (const Json& attribute : start["attributes"][row]) {
        // ASSERT leaves the test at the first wrong cell; EXPECT could report up to 2000 of them
        // for an 80 by 25 screen.
        ASSERT_EQ(attribute, c.attribute) << "row " << row + 1;
      }
    }
    if (!c.graphics) {
      // Counted from 1: the cursor waits at the start of the line below the prompt.
      EXPECT_EQ(start["cursor"]["row"], 2);
      EXPECT_EQ(start["cursor"]["column"], 1);
    }
    std::filesystem::remove_all(folder);
  }
}

// The time-out is in virtual time, so the dump shows exactly 750 ms, and the program counts as not
// ended, with no exit code.
TEST(EndToEnd, TimedOutRunStillDumps) {
  const auto folder = FreshFolder("timeout");
  const ExecutableRun run = RunExecutable(
      SEAMDEMO_EXE, Script("seamdemo_idle.txt") + " --timeout 750 --dump end.json", folder);
  ASSERT_EQ(run.status, 124) << run.standardError;
  const Json end = Json::parse(ReadFile(folder / "end.json"));
  EXPECT_FALSE(end["ended"]);
  EXPECT_TRUE(end["exit_code"].is_null());
  EXPECT_EQ(end["virtual_ms"], 750);
  std::filesystem::remove_all(folder);
}

TEST(EndToEnd, SameScriptGivesByteIdenticalOutputs) {
  std::string dumps[2];
  std::string screenshots[2];
  std::string tones[2];
  // Both passes use the same folder name and remove the folder at the end, so the second pass
  // cannot read files left by the first.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto folder = FreshFolder("determinism");
    const ExecutableRun run = RunExecutable(SEAMDEMO_EXE,
                                            Script("seamdemo_keys.txt") +
                                                " --dump end.json --screenshot end.png"
                                                " --tone-log tones.txt",
                                            folder);
    ASSERT_EQ(run.status, 0) << run.standardError;
    // Joins the final dump and the one the script takes midway, so a difference in either shows.
    dumps[attempt] = ReadFile(folder / "end.json") + ReadFile(folder / "mid.json");
    screenshots[attempt] = ReadFile(folder / "end.png");
    tones[attempt] = ReadFile(folder / "tones.txt");
    std::filesystem::remove_all(folder);
  }
  // Two empty outputs would compare equal and prove nothing, so each kind is first checked to hold
  // something.
  EXPECT_FALSE(dumps[0].empty());
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_FALSE(screenshots[0].empty());
  EXPECT_EQ(screenshots[0], screenshots[1]);
  EXPECT_FALSE(tones[0].empty());
  EXPECT_EQ(tones[0], tones[1]);
}

}  // namespace
}  // namespace host

#endif
