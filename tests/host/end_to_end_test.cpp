// The seam demo executable run as a user runs it: options, a script, exit
// statuses and dumps.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "run_executable.h"

#ifdef SEAMDEMO_EXE

namespace host {
namespace {

using testing_support::ExecutableRun;
using testing_support::FreshFolder;
using testing_support::ReadFile;
using testing_support::RunExecutable;
using Json = nlohmann::json;

const std::string DataDir = TEST_DATA_DIR;

std::string Script(const std::string& name) { return "--script '" + DataDir + "/" + name + "'"; }

TEST(EndToEnd, ScriptedRunEndsWithTheProgramsCodeAndDumps) {
  const auto folder = FreshFolder("scripted");
  const ExecutableRun run =
      RunExecutable(SEAMDEMO_EXE, Script("seamdemo_keys.txt") + " --dump end.json", folder);
  ASSERT_EQ(run.status, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");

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
  std::filesystem::remove_all(folder);
}

TEST(EndToEnd, ExitStatuses) {
  struct Case {
    std::string arguments;
    int status;
    std::string inStandardError;  // "" for none at all
  };
  const std::string badScript = DataDir + "/bad_key.txt";
  const Case cases[] = {
      {Script("seamdemo_esc.txt"), 2, ""},
      {Script("seamdemo_button.txt"), 1, ""},
      {Script("seamdemo_idle.txt") + " --timeout 300", 124, ""},
      {"--script '" + badScript + "'", 64, badScript + ":3: "},
      {Script("no_such_script.txt"), 64, "no_such_script.txt"},
      {Script("seamdemo_esc.txt") + " --machine pcjr", 64, "--machine"},
      {Script("seamdemo_esc.txt") + " --machine mda --start-mode 0x12", 64, "--start-mode"},
      {Script("seamdemo_esc.txt") + " --dump no/such/folder/end.json", 74,
       "no/such/folder/end.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto folder = FreshFolder("status");
    const ExecutableRun run = RunExecutable(SEAMDEMO_EXE, c.arguments, folder);
    EXPECT_EQ(run.status, c.status) << run.standardError;
    if (c.inStandardError.empty()) {
      EXPECT_EQ(run.standardError, "");
    } else {
      EXPECT_NE(run.standardError.find(c.inStandardError), std::string::npos) << run.standardError;
      EXPECT_EQ(run.standardError.find('\n'), run.standardError.size() - 1) << "one line";
    }
    std::filesystem::remove_all(folder);
  }
}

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
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto folder = FreshFolder("determinism");
    const ExecutableRun run = RunExecutable(
        SEAMDEMO_EXE, Script("seamdemo_keys.txt") + " --dump end.json --screenshot end.png",
        folder);
    ASSERT_EQ(run.status, 0) << run.standardError;
    dumps[attempt] = ReadFile(folder / "end.json") + ReadFile(folder / "mid.json");
    screenshots[attempt] = ReadFile(folder / "end.png");
    std::filesystem::remove_all(folder);
  }
  EXPECT_FALSE(dumps[0].empty());
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_FALSE(screenshots[0].empty());
  EXPECT_EQ(screenshots[0], screenshots[1]);
}

}  // namespace
}  // namespace host

#endif
