// SPDX-License-Identifier: GPL-2.0-or-later
// SIGINT, SIGTERM and SIGHUP end a run as its time-out does: the outputs
// written, the tone log whole, exit status 128 + the signal.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/run_executable.h"

#ifdef SEAMDEMO_EXE

namespace host {
namespace {

namespace fs = std::filesystem;
using harness::ExecutableRun;
using harness::FreshFolder;
using harness::ReadFile;
using harness::RunExecutable;

TEST(Signals, AStopSignalEndsTheRunWithItsOutputsWritten) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const fs::path folder = FreshFolder("signals");
    // Paced, so that the run lasts long enough in wall time to be signalled;
    // a tone every 100 ms so that the log has something to stream; the
    // time-out ends a run that missed its signal.
    {
      std::ofstream script(folder / "s.txt");
      for (int ms = 100; ms < 5000; ms += 100) {
        script << "at " << ms << " button a2 down\nat " << ms + 50 << " button a2 up\n";
      }
    }
    // The shell starts the run in the background, signals it after a while
    // and reports its status.  A background job starts with SIGINT ignored,
    // which the host keeps (as for nohup): env gives it the default.
    const std::string demo = "'" + std::string(SEAMDEMO_EXE) + "'";
    const std::string body =
        "env --default-signal=INT " + demo +
        " --script s.txt --realtime --timeout 5000 --dump end.json --tone-log tones.txt & pid=$!; "
        "sleep 1; kill -" +
        std::to_string(signal) + " $pid; wait $pid; echo $? > status.txt";
    std::ofstream(folder / "run.sh") << body << "\n";
    const ExecutableRun run = RunExecutable("sh", "run.sh", folder);
    ASSERT_EQ(run.status, 0) << run.standardError;
    EXPECT_EQ(ReadFile(folder / "status.txt"), std::to_string(128 + signal) + "\n");
    EXPECT_EQ(run.standardError, "");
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
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 5)
        << "s.txt, run.sh, status.txt, end.json, tones.txt: no temporary file left";
    fs::remove_all(folder);
  }
}

}  // namespace
}  // namespace host

#endif
