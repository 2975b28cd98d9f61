// SPDX-License-Identifier: GPL-2.0-or-later
// The window's display lost while the run goes on, each case in an X server
// of its own: the server killed, or another client killing the window's
// connection, ends the run as a stop does, with exit status 69 and one
// line that says so; another client destroying the window ends it as the
// user's close does (130).  Either way every output is written whole and
// no temporary file is left.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/run_executable.h"
#include "xvfb.h"

namespace {

namespace fs = std::filesystem;
using harness::ExecutableRun;
using harness::FreshFolder;
using harness::Installed;
using harness::ReadFile;
using harness::RunExecutable;
using harness::Shell;

TEST(LostDisplay, EndsTheRunWithItsOutputsWrittenAndAStatusOfItsOwn) {
  if (!Installed("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  enum class Loss { ServerKilled, WindowKilled, WindowDestroyed };
  struct Case {
    const char* name;
    const char* options;
    const char* title;  // the window's title once the run is where the case wants it
    Loss loss;
    int status;
    bool ended;  // the program had ended by itself (its last screen stayed)
  };
  const Case cases[] = {
      {"the X server killed", "", "trimscope - ", Loss::ServerKilled, 69, false},
      {"xdotool windowkill", "", "trimscope - ", Loss::WindowKilled, 69, false},
      {"xdotool windowkill while the last screen stays", " --machine mda",
       "ended with exit status 1", Loss::WindowKilled, 1, true},
      {"xdotool windowclose", "", "trimscope - ", Loss::WindowDestroyed, 130, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::XServer server;
    if (server.Display().empty()) {
      if (server.Failed()) FAIL() << server.Why();
      GTEST_SKIP() << server.Why();
    }
    const fs::path folder = FreshFolder("lost_display");
    std::future<ExecutableRun> run = std::async(std::launch::async, [&] {
      // The time-out only bounds a run whose display was lost unseen.
      return RunExecutable(
          TRIMSCOPE_EXE,
          std::string("--display window --timeout 60000 --dump end.json "
                      "--screenshot end.png --tone-log tones.txt "
                      "--record run.txt") +
              c.options,
          folder,
          "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy DISPLAY=" + server.Display() + " ");
    });
    const std::string xdotool = "env DISPLAY=" + server.Display() + " xdotool";
    const std::string found = "window=$(timeout 20 " + xdotool + " search --sync --name '" +
                              c.title + "' | head -n 1) && [ -n \"$window\" ]";
    ASSERT_EQ(Shell(found), 0) << "no window titled " << c.title;
    switch (c.loss) {
      case Loss::ServerKilled:
        server.Kill(SIGKILL);
        break;
      case Loss::WindowKilled:
        EXPECT_EQ(Shell(found + " && " + xdotool + " windowkill \"$window\""), 0);
        break;
      case Loss::WindowDestroyed:
        EXPECT_EQ(Shell(found + " && " + xdotool + " windowclose \"$window\""), 0);
        break;
    }
    ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the run went on without its display";
    const ExecutableRun ended = run.get();
    EXPECT_EQ(ended.status, c.status) << ended.standardError;
    const std::string lostLine = "trimscope: lost the window's display " + server.Display() +
                                 " (its X server ended or closed the connection); the run was "
                                 "stopped\n";
    EXPECT_EQ(ended.standardError, c.loss == Loss::WindowDestroyed ? "" : lostLine);

    const nlohmann::json dump = nlohmann::json::parse(ReadFile(folder / "end.json"));
    EXPECT_EQ(dump["ended"], c.ended);
    EXPECT_EQ(ReadFile(folder / "end.png").substr(0, 4), "\x89PNG");
    EXPECT_TRUE(harness::ParseToneLog(ReadFile(folder / "tones.txt")));
    EXPECT_EQ(ReadFile(folder / "run.txt").rfind("at 0 stick a ", 0), 0u)
        << ReadFile(folder / "run.txt");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4)
        << "end.json, end.png, tones.txt, run.txt: no temporary file left";
    fs::remove_all(folder);
  }
}

}  // namespace
