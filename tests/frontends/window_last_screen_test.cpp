// SPDX-License-Identifier: GPL-2.0-or-later
// The window in a private X server, as a person meets it: its title names
// the host's keys, and the program's last screen stays, with its exit
// status in the title, until a key or the window's end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#include "tests/support/run_executable.h"
#include "xvfb.h"

namespace {

using harness::ExecutableRun;
using harness::FreshFolder;
using harness::Installed;
using harness::RunExecutable;
using harness::Shell;

// The window whose title holds text (a regular expression to xdotool),
// found within 20 s.
std::string FindWindow(const std::string& text) {
  return "timeout 20 xdotool search --sync --name '" + text + "' | head -n 1";
}

TEST(WindowLastScreen, StaysWithTheExitStatusInTheTitleUntilAKeyOrASignal) {
  std::string why;
  bool failed = false;
  if (harness::PrivateDisplay(why, failed).empty()) {
    if (failed) FAIL() << why;
    GTEST_SKIP() << why;
  }
  if (!Installed("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  struct Case {
    const char* name;
    const char* executable;
    const char* options;
    const char* toEnd;  // what ends the program, "" when it ends by itself
    const char* title;  // what the title says then
    const char* toLeave;
    int status;
  };
  const std::string key = "xdotool windowfocus --sync \"$window\" && xdotool key";
  const Case cases[] = {
      {"exit 1, then a key", TRIMSCOPE_EXE, "--machine mda", "",
       "trimscope - trimscope ended with exit status 1: press a key to leave", "a", 1},
      {"no adapter, then SIGTERM", STICKMON_EXE, "--joystick none", "",
       "stickmon - stickmon ended with exit status 0", "", 0},
      {"F10 with the host keys in the title, then a key", STICKMON_EXE, "--joystick mouse",
       "arrows stick A, 1 2 buttons, m mute, q quit", "stickmon ended with exit status 0", "Return",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = FreshFolder("window_last_screen");
    std::future<ExecutableRun> run = std::async(std::launch::async, [&folder, &c] {
      // The time-out only bounds a run whose keys never arrive.
      return RunExecutable(c.executable,
                           std::string("--display window --timeout 60000 ") + c.options, folder,
                           "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ");
    });
    if (*c.toEnd != '\0') {
      EXPECT_EQ(
          Shell("window=$(" + FindWindow(c.toEnd) + ") && [ -n \"$window\" ] && " + key + " F10"),
          0);
    }
    const std::string found = "window=$(" + FindWindow(c.title) + ") && [ -n \"$window\" ]";
    EXPECT_EQ(Shell(found), 0) << "no window titled " << c.title;
    // Far longer than a window that closes at once stays.
    EXPECT_EQ(run.wait_for(std::chrono::seconds(1)), std::future_status::timeout);
    if (*c.toLeave != '\0') {
      EXPECT_EQ(Shell(found + " && " + key + " " + c.toLeave), 0);
    } else {
      EXPECT_EQ(Shell(found + " && kill -TERM $(xdotool getwindowpid \"$window\")"), 0);
    }
    if (run.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the window stayed";
      Shell("kill -KILL $(xdotool search --name '" + std::string(c.title) + "' getwindowpid)");
    }
    const ExecutableRun ended = run.get();
    EXPECT_EQ(ended.status, c.status) << ended.standardError;
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
