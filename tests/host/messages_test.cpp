// SPDX-License-Identifier: GPL-2.0-or-later
// Messages open with the program's name, and name what is missing, not an
// option the user never gave.  A run that nobody could watch is refused
// before it starts unless it was asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
                       "standard input and output on a terminal (--display none or --script "
                       "runs without one)"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("status 64"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("--display:"), std::string::npos) << shown;
  std::filesystem::remove_all(folder);
}

// Standard output is not a terminal here (RunExecutable sends it to
// /dev/null): without a usable display an interactive run has no front end
// and is refused, nothing written; a script or --display none runs without
// one.
TEST(Messages, ARunWithNoFrontEndIsRefusedUnlessAskedFor) {
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY ";
  // A display named where no X server listens.  SDL's look for it leaves
  // memory of the system's libraries behind, which a sanitized build must
  // not count as the host's.
  const std::string deadDisplay =
      "env -u WAYLAND_DISPLAY DISPLAY=:65000 LSAN_OPTIONS=print_suppressions=0:suppressions=" +
      std::string(TEST_DATA_DIR) + "/system_libraries.lsan ";
  const std::string runsWithout =
      "no terminal for the terminal front end (standard output is not one); --display none or "
      "--script runs without a front end\n";
  struct Case {
    std::string prefix;
    std::string arguments;
    int status;
    std::string message;  // how standard error starts
  };
  const Case cases[] = {
      {noDisplay, "--dump d.json", 64,
       "seamdemo: no display for a window (DISPLAY and WAYLAND_DISPLAY are not set) and " +
           runsWithout},
      {noDisplay, "--realtime --dump d.json", 64, "seamdemo: no display for a window"},
      {deadDisplay, "--dump d.json", 64, "seamdemo: no display for a window: "},
      {noDisplay, "--display none --timeout 50 --dump d.json", 124,
       "seamdemo: stopped at the time-out of 50 virtual milliseconds"},
      {noDisplay, "--script esc.txt --dump d.json", 2, ""},
      {noDisplay, "--script esc.txt --display auto --dump d.json", 2,
       "seamdemo: no display for a window and standard output is not a terminal; running "
       "without one\n"},
      {deadDisplay, "--script esc.txt --display auto --dump d.json", 2,
       "seamdemo: no display for a window: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix + c.arguments);
    const auto folder = FreshFolder("unwatched");
    std::ofstream(folder / "esc.txt") << "at 200 key esc\n";
    const ExecutableRun run = RunExecutable(SEAMDEMO_EXE, c.arguments, folder, c.prefix);
    EXPECT_EQ(run.status, c.status) << run.standardError;
    EXPECT_TRUE(run.standardError.starts_with(c.message)) << run.standardError;
    if (c.status == 64) {
      EXPECT_TRUE(run.standardError.ends_with(runsWithout)) << run.standardError;
      EXPECT_EQ(run.standardError.find('\n'), run.standardError.size() - 1);
    }
    EXPECT_EQ(std::filesystem::exists(folder / "d.json"), c.status != 64);
    std::filesystem::remove_all(folder);
  }
}

// Every message the host prints, before a run or after it, opens with the
// program's name, whatever found the fault.
TEST(Messages, EveryMessageOpensWithTheProgramsName) {
  const std::pair<std::string, std::string> cases[] = {
      {"--script nope.txt", "seamdemo: --script: cannot read 'nope.txt': "},
      {"--script bad.txt", "seamdemo: bad.txt:1: unknown action 'jump' (did you mean dump?)"},
      {"--script esc.txt --dump missing/d.json", "seamdemo: --dump: cannot write "},
      {"--script writes.txt", "seamdemo: writes.txt:1: dump: cannot write 'missing/d.json'"},
      {"--script esc.txt --mute=yes", "seamdemo: --mute: takes no value, not 'yes'"},
      {"--script esc.txt --stick-b centre", "seamdemo: --stick-b: expected centred or absent"},
      {"--machine VGA", "seamdemo: --machine: unknown machine 'VGA' (did you mean vga?)"},
      {"--help extra", "seamdemo: unexpected argument 'extra'"},
      {"--version extra", "seamdemo: unexpected argument 'extra'"},
      {"--script esc.txt --machine cga --start-mode 0x12",
       "seamdemo: --start-mode: machine cga cannot show video mode 0x12"},
  };
  const auto folder = FreshFolder("named");
  std::ofstream(folder / "esc.txt") << "at 200 key esc\n";
  std::ofstream(folder / "bad.txt") << "at 10 jump\n";
  std::ofstream(folder / "writes.txt") << "at 10 dump missing/d.json\n";
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(arguments);
    const ExecutableRun run = RunExecutable(SEAMDEMO_EXE, arguments, folder);
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.standardError.starts_with(message)) << run.standardError;
    EXPECT_EQ(run.standardError.find('\n'), run.standardError.size() - 1) << run.standardError;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace host

#endif
