// SPDX-License-Identifier: GPL-2.0-or-later
// The trimscope executable run as a user runs it, with scripts, dumps and
// the tone log.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_executable.h"

namespace {

using harness::ExecutableRun;
using harness::FreshFolder;
using harness::ReadFile;
using harness::RunExecutable;
using Json = nlohmann::json;

const std::string DataDir = TEST_DATA_DIR;

std::string Script(const std::string& name) { return "--script '" + DataDir + "/" + name + "'"; }

std::string Trimmed(const Json& row) {
  std::string text = row.get<std::string>();
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(TrimscopeEndToEnd, AWholeCalibration) {
  const auto folder = FreshFolder("trimscope-full");
  const ExecutableRun run =
      RunExecutable(TRIMSCOPE_EXE,
                    Script("trimscope_full.txt") + " --dump end.json --tone-log tones.txt", folder);
  ASSERT_EQ(run.status, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");

  // 10% and 90% of the travel are 27 and 203 polls: the box reaches 203.
  const Json sweep = Json::parse(ReadFile(folder / "sweep.json"));
  EXPECT_FALSE(sweep["ended"]);
  EXPECT_EQ(sweep["video"]["mode"], 0x12);
  EXPECT_EQ(sweep["text"][0].get<std::string>().substr(39, 27), "Slowly rotate your joystick");
  // The box's right edge, x = 203, runs through character column 25.
  EXPECT_EQ(sweep["text"][5].get<std::string>()[25], '?');
  EXPECT_EQ(sweep["text"][5].get<std::string>()[26], ' ');

  const Json centering = Json::parse(ReadFile(folder / "centering.json"));
  EXPECT_EQ(centering["video"]["mode"], 0x12);
  EXPECT_EQ(centering["text"][4].get<std::string>().substr(39, 36),
            "Press any joystick button when done.");
  EXPECT_TRUE(centering["speaker"]["on"]);

  const Json end = Json::parse(ReadFile(folder / "end.json"));
  EXPECT_EQ(end["program"], "trimscope");
  EXPECT_TRUE(end["ended"]);
  EXPECT_EQ(end["exit_code"], 0);
  EXPECT_GE(end["virtual_ms"].get<int>(), 4000);
  EXPECT_EQ(end["video"]["mode"], 3);
  EXPECT_EQ(Trimmed(end["text"][3]), "Press any joystick button to leave Trimscope.");
  EXPECT_EQ(end["cursor"]["row"], 5);
  EXPECT_FALSE(end["speaker"]["on"]);

  // The centre of the range is 101; the stick at 50% reads 115 on both axes:
  // 3 x ((101 - 115) + (101 - 115)) + 1000 = 916 Hz after each 1000 Hz flash.
  std::istringstream log(ReadFile(folder / "tones.txt"));
  std::vector<std::string> changes;
  for (std::string line; std::getline(log, line);) {
    changes.push_back(line.substr(line.find(' ') + 1));
  }
  ASSERT_GE(changes.size(), 5u);
  EXPECT_EQ(changes[0], "on 1000");
  EXPECT_EQ(changes[1], "on 916");
  EXPECT_EQ(changes[2], "on 1000");
  EXPECT_EQ(changes.back(), "off");
  std::filesystem::remove_all(folder);
}

TEST(TrimscopeEndToEnd, EndingsAndTheirStatuses) {
  struct Case {
    std::string arguments;
    int status;
    int mode;
    int row;  // 0-based row of the dump's text
    std::string text;
  };
  const Case cases[] = {
      {Script("trimscope_esc.txt"), 2, 3, 12, std::string(35, ' ') + "Button 2"},
      {Script("trimscope_esc.txt") + " --machine mda", 1, 7, 1,
       "Sorry, but you need a CGA, EGA, MCGA, or VGA graphics card to run Trimscope."},
      {Script("trimscope_esc.txt") + " --machine hercules-driver", 1, 7, 1,
       "Sorry, but you need a CGA, EGA, MCGA, or VGA graphics card to run Trimscope."},
      {Script("trimscope_break.txt"), 255, 3, 10, "^C"},
      // Without a stick no button can end the sweep: stopped by the time-out.
      {Script("trimscope_no_stick.txt") + " --machine cga --timeout 5000", 124, 6, 0,
       std::string(39, ' ') + "Slowly rotate your joystick"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto folder = FreshFolder("trimscope-ending");
    const ExecutableRun run =
        RunExecutable(TRIMSCOPE_EXE, c.arguments + " --dump end.json", folder);
    EXPECT_EQ(run.status, c.status) << run.standardError;
    // Nothing on standard error but the line that says a time-out stopped it.
    EXPECT_EQ(run.standardError,
              c.status == 124 ? "trimscope: stopped at the time-out of 5000 virtual milliseconds "
                                "(--timeout MS)\n"
                              : "");
    const Json end = Json::parse(ReadFile(folder / "end.json"));
    EXPECT_EQ(end["video"]["mode"], c.mode);
    EXPECT_EQ(Trimmed(end["text"][c.row]), c.text);
    if (c.status == 124) {
      EXPECT_FALSE(end["ended"]);
      EXPECT_TRUE(end["exit_code"].is_null());
    } else {
      EXPECT_EQ(end["exit_code"], c.status);
    }
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
