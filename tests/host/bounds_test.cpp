// SPDX-License-Identifier: GPL-2.0-or-later
// Inputs that could take the host's memory or time are bounded: a script's
// size and its lines, the terminal view, the PC keyboard's buffers.  Each
// test that could allocate without bound runs under a memory limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/running/program_run.h"
#include "host/script/script.h"
#include "host/terminal/cell_view.h"
#include "tests/support/memory_bound.h"
#include "tests/support/run_executable.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using harness::ExecutableRun;
using harness::FreshFolder;
using harness::MemoryBoundPrefix;
using harness::ReadFile;
using harness::RunExecutable;
using harness::RunUnderMemoryLimit;

TEST(Bounds, TheTerminalViewIsNoLargerThanThePicture) {
  struct Case {
    uint8_t mode;
    TerminalSize fitting;  // the view's size on a terminal at least this large
  };
  // The grid of character cells and a row for the host's line.
  const Case cases[] = {{0x03, {80, 26}}, {0x01, {40, 26}}, {0x12, {80, 31}}, {0x13, {40, 26}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    emu::Machine machine(*emu::FindMachineModel("vga"));
    ASSERT_TRUE(PrepareStartScreen(machine, c.mode, 0x1F, "bounds"));
    TermView fitting;
    ViewFollow follow;
    BuildView(machine.Video(), c.fitting, "host", follow, fitting);
    for (const TerminalSize claimed : {TerminalSize{5000, 5000}, TerminalSize{65535, 65535},
                                       TerminalSize{c.fitting.columns + 1, 65535}}) {
      const int status = RunUnderMemoryLimit([&] {
        TermView view;
        ViewFollow sameFollow;
        BuildView(machine.Video(), claimed, "host", sameFollow, view);
        if (view.columns != fitting.columns || view.rows != fitting.rows) return 1;
        return view.cells == fitting.cells ? 0 : 2;
      });
      EXPECT_EQ(status, 0) << claimed.columns << "x" << claimed.rows
                           << ": 1 another size, 2 another picture, else out of memory";
    }
  }
}

#ifdef SEAMDEMO_EXE

TEST(Bounds, AScriptTooLargeOrWithALineTooLongIsBadInput) {
  const fs::path folder = FreshFolder("script-bounds");
  std::ofstream(folder / "long-line.txt")
      << "at 10 key a\nat 20 key b" << std::string(4090, ' ') << "\n";
  std::ofstream(folder / "longest-line.txt")
      << "at 10 key esc" << std::string(4096 - 13 - 9, ' ') << "# fits it\n";
  // A sparse file: 65 MB of nothing.
  { std::ofstream(folder / "huge.txt"); }
  fs::resize_file(folder / "huge.txt", 65u << 20);
  std::ofstream(folder / "bom.txt") << "\xEF\xBB\xBF# saved by an editor\nat 10 key esc\n";
  struct Case {
    std::string script;
    int status;
    std::string message;  // the whole of standard error, "" for none
  };
  const Case cases[] = {
      {"/dev/zero", 64,
       "seamdemo: --script: '/dev/zero' holds more than 64 MB, more than a script may"},
      {"/dev/urandom", 64,
       "seamdemo: --script: '/dev/urandom' holds more than 64 MB, more than a script may"},
      {"huge.txt", 64,
       "seamdemo: --script: 'huge.txt' holds more than 64 MB, more than a script may"},
      {"long-line.txt", 64, "seamdemo: long-line.txt:2: a line of more than 4096 bytes"},
      {"longest-line.txt", 2, ""},
      {"bom.txt", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ExecutableRun run =
        RunExecutable(SEAMDEMO_EXE, "--script " + c.script, folder, MemoryBoundPrefix());
    EXPECT_EQ(run.status, c.status) << run.standardError;
    EXPECT_EQ(run.standardError, c.message.empty() ? "" : c.message + "\n");
  }
  fs::remove_all(folder);
}

TEST(Bounds, RunningOutOfMemoryIsAOneLineMessageNotAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer ends a process at its memory limit by itself";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer ends a process at its memory limit by itself";
#endif
#endif
  const fs::path folder = FreshFolder("out-of-memory");
  {
    // Two million lines: far more than 256 MB of the host's to run.
    std::ofstream script(folder / "keys.txt");
    for (int line = 0; line < 2000000; ++line) script << "at 0 key a\n";
  }
  const ExecutableRun run = RunExecutable(SEAMDEMO_EXE, "--script keys.txt --dump end.json", folder,
                                          MemoryBoundPrefix(256));
  EXPECT_EQ(run.status, 71);
  EXPECT_EQ(run.standardError,
            "seamdemo: out of memory: the host could not get the memory the run needs\n");
  EXPECT_FALSE(fs::exists(folder / "end.json"));
  fs::remove_all(folder);
}

TEST(Bounds, AWritePastTheFileSizeLimitFailsAndLeavesNothing) {
  const fs::path folder = FreshFolder("file-size-limit");
  std::ofstream(folder / "s.txt") << "at 100 key esc\n";
  std::ofstream(folder / "kept.json") << "kept";
  // One block of 512 bytes (or 1024): a dump and a screenshot are larger.
  const ExecutableRun run =
      RunExecutable(SEAMDEMO_EXE, "--script s.txt --dump new.json --screenshot kept.json", folder,
                    "ulimit -f 1; ");
  EXPECT_EQ(run.status, 74);
  EXPECT_EQ(run.standardError,
            "seamdemo: --dump: cannot write 'new.json': File too large\n"
            "seamdemo: --screenshot: cannot write 'kept.json': File too large\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"kept.json", "s.txt"})) << "no temporary left";
  EXPECT_EQ(ReadFile(folder / "kept.json"), "kept");
  fs::remove_all(folder);
}

TEST(Bounds, KeysTypedFasterThanTheProgramTakesThemAreDroppedWithABeep) {
  const fs::path folder = FreshFolder("key-flood");
  {
    std::ofstream script(folder / "flood.txt");
    for (int press = 0; press < 100000; ++press) script << "at 100 key a\n";
    script << "at 500 key x\nat 600 dump end.json\nat 700 key esc\n";
  }
  const ExecutableRun run = RunExecutable(SEAMDEMO_EXE, "--script flood.txt --tone-log tones.txt",
                                          folder, MemoryBoundPrefix());
  ASSERT_EQ(run.status, 2) << run.standardError;
  // The key after the flood arrives on time, not minutes of virtual time late.
  const nlohmann::json end = nlohmann::json::parse(ReadFile(folder / "end.json"));
  EXPECT_EQ(end["text"][4].get<std::string>().substr(0, 5), "KEY x");
  // The BIOS beeped for the keys it lost: 1759 Hz for 80 ms, soon after the
  // flood began.
  const auto tones = harness::ParseToneLog(ReadFile(folder / "tones.txt"));
  ASSERT_TRUE(tones && tones->size() >= 2) << ReadFile(folder / "tones.txt");
  const auto& [onUs, on, hz] = (*tones)[0];
  EXPECT_TRUE(on);
  EXPECT_EQ(hz, 1759u);
  EXPECT_FALSE((*tones)[1].on);
  EXPECT_GE(onUs, 100000u);
  EXPECT_LT(onUs, 200000u);
  EXPECT_GE((*tones)[1].atUs - onUs, 80000u);
  EXPECT_LT((*tones)[1].atUs - onUs, 81000u);
  fs::remove_all(folder);
}

#endif

}  // namespace
}  // namespace host
