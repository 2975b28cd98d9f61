// SPDX-License-Identifier: GPL-2.0-or-later
// Outputs as a user meets them: checked before the run, never one file
// twice, never damaging what is at their path.  Devices are tried only on a
// /dev of the test's own, in a private mount namespace.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

const std::string Demo = SEAMDEMO_EXE;

void Put(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A run that would take ten virtual minutes: a check that comes after it
// would not be "at once".  The outer time-out (exit 124) catches a run that
// blocks on a FIFO.
std::string Bounded(const std::string& arguments) {
  return "20 '" + Demo + "' --timeout 600000 " + arguments;
}

struct Refusal {
  std::string arguments;
  int status;
  std::string message;  // the whole of standard error, without its newline
};

void ExpectRefusals(const std::vector<Refusal>& cases,
                    const std::function<void(const fs::path&)>& prepare) {
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.arguments);
    const fs::path folder = FreshFolder("outputs");
    Put(folder / "long.txt", "at 0 stick a 50% 50%\n");
    prepare(folder);
    const ExecutableRun run = RunExecutable("timeout", Bounded(c.arguments), folder);
    EXPECT_EQ(run.status, c.status) << run.standardError;
    EXPECT_EQ(run.standardError, c.message + "\n");
    EXPECT_EQ(ReadFile(folder / "long.txt"), "at 0 stick a 50% 50%\n") << "the script is kept";
    EXPECT_FALSE(fs::exists(folder / "written.json")) << "nothing ran";
    fs::remove_all(folder);
  }
}

TEST(Outputs, AnOutputThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  ExpectRefusals(
      {
          {"--dump written.json --screenshot missing/end.png", 74,
           "seamdemo: --screenshot: cannot write 'missing/end.png': No such file or directory"},
          {"--tone-log folder", 74, "seamdemo: --tone-log: cannot write 'folder': Is a directory"},
          {"--dump fifo --tone-log plain/x", 74,
           "seamdemo: --tone-log: cannot write 'plain/x': Not a directory"},
          {"--dump written.json --script lines.txt", 74,
           "lines.txt:3: screenshot: cannot write 'missing/mid.png': No such file or directory"},
      },
      [](const fs::path& folder) {
        fs::create_directories(folder / "folder");
        Put(folder / "plain", "");
        ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
        Put(folder / "lines.txt",
            "# two outputs\nat 10 dump mid.json\nat 20 screenshot missing/mid.png\n");
      });
}

TEST(Outputs, TwoOutputsThatAreOneFileAreRefused) {
  ExpectRefusals(
      {
          {"--script long.txt --dump long.txt", 64,
           "seamdemo: --dump: 'long.txt' is the script itself; it would be overwritten"},
          {"--script long.txt --tone-log script-link", 64,
           "seamdemo: --tone-log: 'script-link' is the script itself; it would be overwritten"},
          {"--script long.txt --dump x.json --screenshot x.json --tone-log x.json", 64,
           "seamdemo: --screenshot: 'x.json' is also written by --dump; give each output a "
           "file of its own"},
          {"--script long.txt --dump old.json --screenshot old-link", 64,
           "seamdemo: --screenshot: 'old-link' is also written by --dump; give each output a "
           "file of its own"},
          {"--script long.txt --tone-log new-link --dump sub/../new.json", 64,
           "seamdemo: --tone-log: 'new-link' is also written by --dump; give each output a "
           "file of its own"},
          {"--dump same.json --script same.txt", 64,
           "same.txt:2: dump: 'same.json' is also written by --dump; give each output a file of "
           "its own"},
          {"--script mixed.txt", 64,
           "mixed.txt:2: screenshot: 'x' is also written by the dump on line 1 of mixed.txt; give "
           "each output a file of its own"},
      },
      [](const fs::path& folder) {
        fs::create_symlink("long.txt", folder / "script-link");
        Put(folder / "old.json", "old");
        fs::create_symlink(folder / "old.json", folder / "old-link");
        fs::create_symlink("new.json", folder / "new-link");
        fs::create_directories(folder / "sub");
        Put(folder / "same.txt", "at 10 dump other.json\nat 20 dump same.json\n");
        Put(folder / "mixed.txt", "at 10 dump x\nat 20 screenshot x\n");
      });
}

TEST(Outputs, ScriptLinesMayRewriteOneFileTheLaterWinning) {
  const fs::path folder = FreshFolder("rewrite");
  Put(folder / "s.txt", "at 100 dump x.json\nat 300 dump ./x.json\nat 400 key esc\n");
  const ExecutableRun run = RunExecutable(Demo, "--script s.txt", folder);
  ASSERT_EQ(run.status, 2) << run.standardError;
  EXPECT_EQ(nlohmann::json::parse(ReadFile(folder / "x.json"))["virtual_ms"], 300);
  fs::remove_all(folder);
}

TEST(Outputs, ScriptWritesAfterTheTimeOutSayTheyWereNotWritten) {
  const fs::path folder = FreshFolder("after-time-out");
  Put(folder / "s.txt",
      "at 100 dump early.json\nat 2000 dump late.json\nat 3000 screenshot late.png\n");
  Put(folder / "late.json", "from an earlier run");
  const ExecutableRun run = RunExecutable(Demo, "--script s.txt --timeout 1000", folder);
  EXPECT_EQ(run.status, 124);
  EXPECT_EQ(run.standardError,
            "seamdemo: stopped at the time-out of 1000 virtual milliseconds (--timeout MS)\n"
            "s.txt:2: dump at 2000 ms not written: the run was stopped at 1000 ms\n"
            "s.txt:3: screenshot at 3000 ms not written: the run was stopped at 1000 ms\n");
  EXPECT_TRUE(fs::exists(folder / "early.json"));
  EXPECT_EQ(ReadFile(folder / "late.json"), "from an earlier run");
  EXPECT_FALSE(fs::exists(folder / "late.png"));
  fs::remove_all(folder);
}

TEST(Outputs, AReplacedOutputKeepsItsModeAndItsLink) {
  const fs::path folder = FreshFolder("replace");
  Put(folder / "s.txt", "at 100 key esc\n");
  fs::create_directories(folder / "real");
  Put(folder / "real" / "end.json", "old");
  ASSERT_EQ(::chmod((folder / "real" / "end.json").c_str(), 0600), 0);
  fs::create_symlink("real/end.json", folder / "end.json");
  const ExecutableRun run = RunExecutable(Demo, "--script s.txt --dump end.json", folder);
  ASSERT_EQ(run.status, 2) << run.standardError;
  EXPECT_TRUE(fs::is_symlink(folder / "end.json"));
  EXPECT_EQ(nlohmann::json::parse(ReadFile(folder / "real" / "end.json"))["exit_code"], 2);
  EXPECT_EQ(fs::status(folder / "real" / "end.json").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  fs::remove_all(folder);
}

// Devices as outputs, on nodes of this test's own: a private mount
// namespace with a tmpfs on /dev.  The machine's /dev is never touched.
TEST(Outputs, DevicesAreWrittenDirectlyAndAFullOneFails) {
  const fs::path folder = FreshFolder("devices");
  Put(folder / "s.txt", "at 100 key esc\n");
  const std::string demo = "'" + Demo + "' ";
  const std::string inside =
      "mount -t tmpfs devices /dev && mknod -m 666 /dev/null c 1 3 && "
      "mknod -m 666 /dev/full c 1 7 || exit 97\n"
      "exec > report.txt\n" +
      demo +
      "--script s.txt --dump /dev/null --screenshot /dev/null --tone-log /dev/null; "
      "echo null $?\n"
      "[ -c /dev/null ] && echo null is a device\n" +
      demo + "--script s.txt --dump /dev/full 2>full.txt; echo full $?\n" + demo +
      "--help >/dev/full 2>help.txt; echo help $?\n" + demo +
      "--version >/dev/full 2>version.txt; echo version $?\n";
  Put(folder / "inside.sh", inside);
  const ExecutableRun run =
      RunExecutable("unshare", "--mount --propagation private sh inside.sh", folder);
  if (run.status != 0) {
    GTEST_SKIP() << "no private mount namespace here (unshare: " << run.status << ", "
                 << run.standardError << ")";
  }
  EXPECT_EQ(ReadFile(folder / "report.txt"),
            "null 2\nnull is a device\nfull 74\nhelp 74\nversion 74\n");
  EXPECT_EQ(ReadFile(folder / "full.txt"),
            "seamdemo: cannot write '/dev/full': No space left on device\n");
  EXPECT_EQ(ReadFile(folder / "help.txt"),
            "seamdemo: cannot write to standard output: No space left on device\n");
  fs::remove_all(folder);
}

TEST(Outputs, AFileNameWithANulByteIsBadInput) {
  const fs::path folder = FreshFolder("nul");
  Put(folder / "s.txt", std::string("at 10 key a\nat 20 dump a\0b.json\n", 32));
  const ExecutableRun run = RunExecutable(Demo, "--script s.txt", folder);
  EXPECT_EQ(run.status, 64);
  EXPECT_EQ(run.standardError,
            "s.txt:2: dump: a file name cannot hold a NUL byte: 'a\\x00b.json'\n");
  EXPECT_FALSE(fs::exists(folder / "a"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace host

#endif
