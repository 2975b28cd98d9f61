// SPDX-License-Identifier: GPL-2.0-or-later
// SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGUSR1 end a run as its time-out
// does: the outputs written, the tone log whole, exit status 128 + the
// first signal, whatever comes after it.  A signal ignored from the start
// stays ignored, and a stopped run blocked on an output ends within a
// second, naming the output it could not write.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_executable.h"

#ifdef SEAMDEMO_EXE

namespace host {
namespace {

namespace fs = std::filesystem;
using harness::ExecutableRun;
using harness::FreshFolder;
using harness::ReadFile;
using harness::RunExecutable;

const std::string Demo = "'" + std::string(SEAMDEMO_EXE) + "'";

// A tone every 100 ms for 5 s, so that the log has something to stream;
// paced, so that the run lasts long enough in wall time to be signalled.
void WriteTonesScript(const fs::path& folder) {
  std::ofstream script(folder / "s.txt");
  for (int ms = 100; ms < 5000; ms += 100) {
    script << "at " << ms << " button a2 down\nat " << ms + 50 << " button a2 up\n";
  }
}

// Runs body with sh in folder; the script's own failure is the test's.
void RunShell(const fs::path& folder, const std::string& body) {
  std::ofstream(folder / "run.sh") << body << "\n";
  const ExecutableRun run = RunExecutable("sh", "run.sh", folder);
  ASSERT_EQ(run.status, 0) << run.standardError;
}

size_t FilesIn(const fs::path& folder) {
  return static_cast<size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(Signals, TheFirstStopSignalEndsTheRunWithItsOutputsWrittenWhateverFollows) {
  struct Case {
    const char* name;
    std::vector<int> signals;  // sent one after the other
    const char* between;       // what the shell does between two of them
  };
  const Case cases[] = {
      {"SIGINT", {SIGINT}, ""},
      {"SIGTERM", {SIGTERM}, ""},
      {"SIGHUP", {SIGHUP}, ""},
      {"SIGQUIT", {SIGQUIT}, ""},
      {"SIGUSR1", {SIGUSR1}, ""},
      {"SIGTERM, then SIGINT at once", {SIGTERM, SIGINT}, ""},
      {"two SIGTERMs 10 ms apart", {SIGTERM, SIGTERM}, "sleep 0.01; "},
      // Signals pending together are handled from the highest number down,
      // so each one here comes once the one before it has surely been
      // taken, even on a busy machine.
      {"SIGHUP, then all the others", {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGUSR1}, "sleep 0.1; "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = FreshFolder("signals");
    WriteTonesScript(folder);
    // The shell starts the run in the background, signals it after a while
    // and reports its status.  A background job starts with SIGINT and
    // SIGQUIT ignored, which the host keeps (as for nohup): env gives it the
    // default.  The time-out ends a run that missed its signal.
    std::string kills;
    for (const int signal : c.signals) {
      kills += (kills.empty() ? "" : c.between) + std::string("kill -") + std::to_string(signal) +
               " $pid; ";
    }
    RunShell(folder, "env --default-signal=INT,QUIT " + Demo +
                         " --script s.txt --realtime --timeout 5000 --dump end.json "
                         "--tone-log tones.txt 2> err.txt & pid=$!; sleep 1; " +
                         kills + "wait $pid; echo $? > status.txt");
    EXPECT_EQ(ReadFile(folder / "status.txt"), std::to_string(128 + c.signals.front()) + "\n");
    EXPECT_EQ(ReadFile(folder / "err.txt"), "");
    const nlohmann::json end = nlohmann::json::parse(ReadFile(folder / "end.json"));
    EXPECT_FALSE(end["ended"]);
    const int stoppedAtMs = end["virtual_ms"].get<int>();
    EXPECT_GT(stoppedAtMs, 0);
    EXPECT_LT(stoppedAtMs, 5000) << "stopped by the signal, not the time-out";
    // The tone log holds the run's tones up to its end, whole.
    const auto tones = harness::ParseToneLog(ReadFile(folder / "tones.txt"));
    ASSERT_TRUE(tones) << ReadFile(folder / "tones.txt");
    // A tone starts at every 100 ms and stops 50 ms later, a few ms after
    // the button: every change up to the stop is there, none after it.
    EXPECT_GE(static_cast<int>(tones->size()), stoppedAtMs / 50 - 3) << stoppedAtMs << " ms";
    for (const harness::ToneLine& tone : *tones) {
      EXPECT_LE(tone.atUs, static_cast<uint64_t>(stoppedAtMs) * 1000 + 1000);
    }
    EXPECT_EQ(FilesIn(folder), 6u)
        << "s.txt, run.sh, err.txt, status.txt, end.json, tones.txt: no temporary file left";
    fs::remove_all(folder);
  }
}

TEST(Signals, ASignalIgnoredFromTheStartStaysIgnored) {
  struct Case {
    const char* name;
    const char* start;  // how the shell starts the run
    const char* kills;  // the signals it sends, which the run ignores
  };
  const Case cases[] = {
      {"trap ''", "trap '' HUP INT TERM; ", "kill -HUP $pid; kill -INT $pid; kill -TERM $pid; "},
      {"nohup", "nohup ", "kill -HUP $pid; "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = FreshFolder("signals_ignored");
    WriteTonesScript(folder);
    // The run's time-out stops it, not the signals.
    RunShell(folder, std::string(c.start) + Demo +
                         " --script s.txt --realtime --timeout 1500 --dump end.json 2> err.txt "
                         "> /dev/null & pid=$!; sleep 0.5; " +
                         c.kills + "wait $pid; echo $? > status.txt");
    EXPECT_EQ(ReadFile(folder / "status.txt"), "124\n") << ReadFile(folder / "err.txt");
    const nlohmann::json end = nlohmann::json::parse(ReadFile(folder / "end.json"));
    EXPECT_EQ(end["virtual_ms"], 1500);
    fs::remove_all(folder);
  }
}

// An output that is a FIFO nobody reads keeps the run waiting in open()
// after the run: a stop signal ends the wait, whether it comes during it or
// before it began, and the outputs that can be written still are.
TEST(Signals, AStopEndsARunBlockedOnAnOutputWithinASecond) {
  struct Case {
    const char* name;
    const char* run;   // the options that end the run
    const char* wait;  // what the shell waits for before the signal
    int signal;
  };
  const Case cases[] = {
      // The time-out's line comes just before the outputs are written.
      {"the stop while the output waits", "--timeout 100",
       "until grep -q time-out err.txt; do sleep 0.05; done; sleep 0.5; ", SIGINT},
      {"the stop before the output waits", "--realtime --timeout 5000", "sleep 1; ", SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = FreshFolder("signals_blocked");
    WriteTonesScript(folder);
    // ms.txt: how long the run took to end after the signal.  A run that
    // stays blocked is killed after 5 s, failing the test rather than
    // holding it up.
    RunShell(folder, "mkfifo out.fifo && env --default-signal=INT " + Demo + " --script s.txt " +
                         c.run + " --dump out.fifo --screenshot end.png 2> err.txt & pid=$!; " +
                         c.wait + "start=$(date +%s%N); kill -" + std::to_string(c.signal) +
                         " $pid; (sleep 5; kill -KILL $pid) > /dev/null 2>&1 & guard=$!; "
                         "wait $pid; echo $? > status.txt; "
                         "echo $(( ($(date +%s%N) - start) / 1000000 )) > ms.txt; kill $guard");
    EXPECT_EQ(ReadFile(folder / "status.txt"), std::to_string(128 + c.signal) + "\n");
    EXPECT_LT(std::stoi(ReadFile(folder / "ms.txt")), 1000);
    // One line names the output not written; the screenshot is written.
    std::istringstream lines(ReadFile(folder / "err.txt"));
    int naming = 0;
    for (std::string line; std::getline(lines, line);) {
      naming += line.find("'out.fifo'") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(naming, 1) << ReadFile(folder / "err.txt");
    EXPECT_EQ(ReadFile(folder / "end.png").substr(0, 4), "\x89PNG");
    fs::remove_all(folder);
  }
}

}  // namespace
}  // namespace host

#endif
