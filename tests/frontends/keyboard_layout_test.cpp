// SPDX-License-Identifier: GPL-2.0-or-later
// The window in a private X server whose keyboard layout changes to French
// (AZERTY): keys typed through the X server reach the PC as their labels
// name them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/run_executable.h"
#include "xvfb.h"

namespace {

using harness::ExecutableRun;
using harness::FreshFolder;
using harness::Installed;
using harness::ReadFile;
using harness::RunExecutable;
using harness::Shell;

TEST(KeyboardLayout, AfterASwitchToAzertyTheKeyLabelledQTypesQ) {
  std::string why;
  bool failed = false;
  if (harness::PrivateDisplay(why, failed).empty()) {
    if (failed) FAIL() << why;
    GTEST_SKIP() << why;
  }
  if (!Installed("xdotool") || !Installed("setxkbmap")) {
    GTEST_SKIP() << "xdotool or setxkbmap is not installed";
  }
  ASSERT_EQ(Shell("setxkbmap -layout us"), 0);
  const auto folder = FreshFolder("keyboard_layout");
  // The demo shows the last key it read and ends on Enter; the time-out
  // only bounds a run whose keys never arrive.
  std::future<ExecutableRun> run = std::async(std::launch::async, [&folder] {
    return RunExecutable(SEAMDEMO_EXE,
                         "--display window --joystick none --timeout 30000 --dump end.json", folder,
                         "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ");
  });
  // The user switches to AZERTY while the window is open (SDL keeps the
  // key positions it found at the start and takes the new labels).  There
  // the key labelled Q sits where a US keyboard has A: xdotool presses the
  // key that the layout names q.
  const int typed = Shell(
      // The window exists hidden until its first picture: only a shown one
      // takes the focus.
      "window=$(timeout 20 xdotool search --sync --onlyvisible --name seamdemo | head -n 1) && "
      "xdotool windowfocus --sync \"$window\" && sleep 0.5 && setxkbmap -layout fr && "
      "sleep 0.5 && xdotool key q && sleep 0.5 && xdotool key Return");
  // Should the last screen stay until a further key, a space ends the wait
  // (long after Enter has ended the program).
  for (int tries = 0;
       tries < 10 && run.wait_for(std::chrono::seconds(3)) != std::future_status::ready; ++tries) {
    Shell("xdotool key space");
  }
  const ExecutableRun ended = run.get();
  EXPECT_EQ(typed, 0);
  ASSERT_EQ(ended.status, 0) << ended.standardError;
  const nlohmann::json end = nlohmann::json::parse(ReadFile(folder / "end.json"));
  EXPECT_EQ(end["text"][4].get<std::string>().substr(0, 5), "KEY q");
  std::filesystem::remove_all(folder);
}

}  // namespace
