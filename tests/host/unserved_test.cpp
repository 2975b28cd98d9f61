// SPDX-License-Identifier: GPL-2.0-or-later
// A guest call that the modelled BIOS would serve and the emulated PC does
// not: said once on standard error after the run, and listed in the dump;
// without one the dump has no such list.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/run_executable.h"

#ifdef SEAMDEMO_EXE

namespace host {
namespace {

using harness::ExecutableRun;
using harness::FreshFolder;
using harness::ReadFile;
using harness::RunExecutable;
using Json = nlohmann::json;

const std::string DataDir = TEST_DATA_DIR;

TEST(Unserved, SaidOnceAfterTheRunAndListedInTheDump) {
  const auto folder = FreshFolder("unserved");
  const ExecutableRun run = RunExecutable(
      SEAMDEMO_EXE, "--script '" + DataDir + "/seamdemo_border.txt' --dump end.json", folder);
  ASSERT_EQ(run.status, 0) << run.standardError;
  EXPECT_EQ(run.standardError,
            "seamdemo: the emulated PC does not serve INT 10h AH=0Bh; the call was ignored\n");
  const Json end = Json::parse(ReadFile(folder / "end.json"));
  EXPECT_EQ(end["unserved"], Json::array({"INT 10h AH=0Bh"}));
}

TEST(Unserved, NoListWhenEveryCallWasServed) {
  const auto folder = FreshFolder("served");
  const ExecutableRun run = RunExecutable(
      SEAMDEMO_EXE, "--script '" + DataDir + "/seamdemo_esc.txt' --dump end.json", folder);
  ASSERT_EQ(run.status, 2) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  EXPECT_FALSE(Json::parse(ReadFile(folder / "end.json")).contains("unserved"));
}

}  // namespace
}  // namespace host

#endif
