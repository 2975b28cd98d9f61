// SPDX-License-Identifier: GPL-2.0-or-later
// Messages about what the user did not ask for name what is missing, not an
// option the user never gave.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_executable.h"

#ifdef SEAMDEMO_EXE

namespace host {
namespace {

using harness::ExecutableRun;
using harness::FreshFolder;
using harness::ReadFile;
using harness::RunExecutable;

TEST(Messages, NoFrontEndToBeHadNamesWhatIsMissing) {
  // Standard output on a terminal of script(1)'s, standard input closed, no
  // display: neither a window nor the terminal can be had.
  const auto folder = FreshFolder("no-front-end");
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(SEAMDEMO_EXE) +
                              "' <&- 2>&1; echo status \\$?";
  const ExecutableRun run = RunExecutable("script", "-qec \"" + command + "\" typescript", folder);
  ASSERT_EQ(run.status, 0) << run.standardError;
  const std::string shown = ReadFile(folder / "typescript");
  EXPECT_NE(shown.find("seamdemo: no display for a window, and the terminal front end needs "
                       "standard input and output on a terminal (--display none runs without "
                       "one)"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("status 64"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("--display:"), std::string::npos) << shown;
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace host

#endif
