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

// Runs the built program as a child process in a folder made for each test and judges it by its
// exit status, its standard error and the files it leaves. A test first puts scripts and old files
// in the folder, then starts the program there, since the relative paths in the arguments are
// looked up in it. Tables of refused command lines go through ExpectRefusals, which bounds each
// run in wall-clock time as well. Tests that need particular devices, descriptors or a terminal
// write the command into a shell script or a tmux pane and read the results back from files.
const std::string Demo = SEAMDEMO_EXE;

// The temporary stream closes at the end of the statement, so the text is on disk before a program
// is started on it. Binary mode keeps every byte as given, a NUL included.
void Put(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A run that would take ten virtual minutes: a check that comes after it
// would not be "at once".  The outer time-out (exit 124) catches a run that
// blocks on a FIFO.
std::string Bounded(const std::string& arguments) {
  // The 20 is the wall-clock limit in seconds for the timeout command; --timeout is the program's
  // own limit in virtual milliseconds, 600000 / 60000 = 10 minutes. A redirection in the arguments
  // applies to timeout, and the program inherits the descriptors from it.
  return "20 '" + Demo + "' --timeout 600000 " + arguments;
}

// One command line and the exact way it has to end.
struct Refusal {
  std::string arguments;
  // In the tables below, 74 goes with an output that cannot be written and 64 with outputs that
  // clash with each other or with the script.
  int status;
  std::string message;  // the whole of standard error, without its newline
};

// Every case gets a folder built anew, so nothing that one refusal leaves can change the next. The
// prepare step runs after long.txt is written and before the program starts.
void ExpectRefusals(const std::vector<Refusal>& cases,
                    const std::function<void(const fs::path&)>& prepare) {
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.arguments);
    const fs::path folder = FreshFolder("outputs");
    Put(folder / "long.txt", "at 0 stick a 50% 50%\n");
    prepare(folder);
    const ExecutableRun run = RunExecutable("timeout", Bounded(c.arguments), folder);
    EXPECT_EQ(run.status, c.status) << run.standardError;
    // Equality with the whole text also rules out a second complaint or a time-out line after the
    // expected one.
    EXPECT_EQ(run.standardError, c.message + "\n");
    EXPECT_EQ(ReadFile(folder / "long.txt"), "at 0 stick a 50% 50%\n") << "the script is kept";
    // This bites in the cases that name written.json as a good output beside a bad one: the bad
    // one has to stop the run before the good one is made.
    EXPECT_FALSE(fs::exists(folder / "written.json")) << "nothing ran";
    fs::remove_all(folder);
  }
}

TEST(Outputs, AnOutputThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  // A good output comes before the bad one in several cases, so the check has to cover all
  // outputs, not just the first. In the FIFO case nobody reads the pipe, and a check that opened
  // it for writing and waited would hang until the outer limit gave 124 instead of 74.
  ExpectRefusals(
      {
          {"--dump written.json --screenshot missing/end.png", 74,
           "seamdemo: --screenshot: cannot write 'missing/end.png': No such file or directory"},
          {"--tone-log folder", 74, "seamdemo: --tone-log: cannot write 'folder': Is a directory"},
          {"--dump fifo --tone-log plain/x", 74,
           "seamdemo: --tone-log: cannot write 'plain/x': Not a directory"},
          {"--dump written.json --script lines.txt", 74,
           "seamdemo: lines.txt:3: screenshot: cannot write 'missing/mid.png': No such file or "
           "directory"},
          {"--dump /dev/fd/7 7>&-", 74,
           "seamdemo: --dump: cannot write '/dev/fd/7': descriptor 7 is not open"},
          {"--tone-log /dev/fd/6 6<plain", 74,
           "seamdemo: --tone-log: cannot write '/dev/fd/6': descriptor 6 is open for reading only"},
      },
      [](const fs::path& folder) {
        fs::create_directories(folder / "folder");
        // An empty regular file serves twice: as a parent that is no folder in plain/x, and as the
        // read-only source of descriptor 6.
        Put(folder / "plain", "");
        // A failed ASSERT here leaves only this lambda; the case still runs, and the test is
        // already marked as failed.
        ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
        Put(folder / "lines.txt",
            "# two outputs\nat 10 dump mid.json\nat 20 screenshot missing/mid.png\n");
      });
}

// Outputs are compared by the file they lead to, not by spelling: through links, through sub/..,
// and through an open descriptor. One clash is reported even where x.json is given three times.
// The option named does not follow the order of the command line: with --tone-log first and --dump
// second, --tone-log still gets the blame.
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
           "seamdemo: same.txt:2: dump: 'same.json' is also written by --dump; give each output a "
           "file of "
           "its own"},
          {"--script mixed.txt", 64,
           "seamdemo: mixed.txt:2: screenshot: 'x' is also written by the dump on line 1 of "
           "mixed.txt; give "
           "each output a file of its own"},
          {"--script long.txt --dump old.json --tone-log /dev/fd/5 5>>old.json", 64,
           "seamdemo: --tone-log: '/dev/fd/5' is also written by --dump; give each output a "
           "file of its own"},
      },
      [](const fs::path& folder) {
        fs::create_symlink("long.txt", folder / "script-link");
        Put(folder / "old.json", "old");
        fs::create_symlink(folder / "old.json", folder / "old-link");
        // The target does not exist yet, so there is no file to compare with; the link itself has
        // to be followed to see that it leads to new.json.
        fs::create_symlink("new.json", folder / "new-link");
        // The path sub/../new.json resolves only if sub exists.
        fs::create_directories(folder / "sub");
        Put(folder / "same.txt", "at 10 dump other.json\nat 20 dump same.json\n");
        Put(folder / "mixed.txt", "at 10 dump x\nat 20 screenshot x\n");
      });
}

// Two dumps to one file within a script are allowed, although a dump and a screenshot to one file
// are refused above. The second spelling, ./x.json, must not turn this into a clash.
TEST(Outputs, ScriptLinesMayRewriteOneFileTheLaterWinning) {
  const fs::path folder = FreshFolder("rewrite");
  Put(folder / "s.txt", "at 100 dump x.json\nat 300 dump ./x.json\nat 400 key esc\n");
  const ExecutableRun run = RunExecutable(Demo, "--script s.txt", folder);
  ASSERT_EQ(run.status, 2) << run.standardError;
  // The value 100 would mean that the second dump was lost.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(folder / "x.json"))["virtual_ms"], 300);
  fs::remove_all(folder);
}

TEST(Outputs, ScriptWritesAfterTheTimeOutSayTheyWereNotWritten) {
  const fs::path folder = FreshFolder("after-time-out");
  Put(folder / "s.txt",
      "at 100 dump early.json\nat 2000 dump late.json\nat 3000 screenshot late.png\n");
  // An old file at the path shows whether the check before the run truncates what it tests.
  Put(folder / "late.json", "from an earlier run");
  const ExecutableRun run = RunExecutable(Demo, "--script s.txt --timeout 1000", folder);
  // No outer timeout command is used here, so 124 is the program's own status for its time-out.
  EXPECT_EQ(run.status, 124);
  EXPECT_EQ(
      run.standardError,
      "seamdemo: stopped at the time-out of 1000 virtual milliseconds (--timeout MS)\n"
      "seamdemo: s.txt:2: dump at 2000 ms not written: the run was stopped at 1000 ms\n"
      "seamdemo: s.txt:3: screenshot at 3000 ms not written: the run was stopped at 1000 ms\n");
  EXPECT_TRUE(fs::exists(folder / "early.json"));
  EXPECT_EQ(ReadFile(folder / "late.json"), "from an earlier run");
  // The check before the run must not leave an empty file behind either.
  EXPECT_FALSE(fs::exists(folder / "late.png"));
  fs::remove_all(folder);
}

TEST(Outputs, AReplacedOutputKeepsItsModeAndItsLink) {
  const fs::path folder = FreshFolder("replace");
  Put(folder / "s.txt", "at 100 key esc\n");
  fs::create_directories(folder / "real");
  Put(folder / "real" / "end.json", "old");
  // A newly made file would usually get wider permissions than 0600, so a lost mode shows in the
  // last check.
  ASSERT_EQ(::chmod((folder / "real" / "end.json").c_str(), 0600), 0);
  fs::create_symlink("real/end.json", folder / "end.json");
  const ExecutableRun run = RunExecutable(Demo, "--script s.txt --dump end.json", folder);
  ASSERT_EQ(run.status, 2) << run.standardError;
  // Renaming a new file over the path as given would turn the link into a regular file and leave
  // real/end.json old.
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
  Put(folder / "during.txt", "# a dump during the run\nat 50 dump /dev/full\nat 100 key esc\n");
  const std::string demo = "'" + Demo + "' ";
  // If the mount or a node fails, the script exits with 97 before any output is tried. Report
  // lines go to a file because standard output is redirected for the rest of the script, and each
  // run keeps its standard error apart. The -c test catches a program that replaces /dev/null with
  // a regular file instead of writing to it.
  const std::string inside =
      "mount -t tmpfs devices /dev && mknod -m 666 /dev/null c 1 3 && "
      "mknod -m 666 /dev/full c 1 7 || exit 97\n"
      "exec > report.txt\n" +
      demo +
      "--script s.txt --dump /dev/null --screenshot /dev/null --tone-log /dev/null; "
      "echo null $?\n"
      "[ -c /dev/null ] && echo null is a device\n" +
      demo + "--script s.txt --dump /dev/full 2>full.txt; echo full $?\n" + demo +
      "--display none --timeout 100 --record /dev/full 2>record.txt; echo record $?\n" + demo +
      "--script during.txt 2>line.txt; echo line $?\n" + demo +
      "--help >/dev/full 2>help.txt; echo help $?\n" + demo +
      "--version >/dev/full 2>version.txt; echo version $?\n";
  Put(folder / "inside.sh", inside);
  const ExecutableRun run =
      RunExecutable("unshare", "--mount --propagation private sh inside.sh", folder);
  // The script's last command is an echo, so a non-zero status means that the namespace or its
  // nodes could not be set up, not that an output check failed.
  if (run.status != 0) {
    GTEST_SKIP() << "no private mount namespace here (unshare: " << run.status << ", "
                 << run.standardError << ")";
  }
  // The first run keeps its normal status 2. A failed write turns that status, and the time-out's
  // in the record case, into 74.
  EXPECT_EQ(ReadFile(folder / "report.txt"),
            "null 2\nnull is a device\nfull 74\nrecord 74\nline 74\nhelp 74\nversion 74\n");
  // Each failure during or after the run names what asked for the output.
  EXPECT_EQ(ReadFile(folder / "record.txt"),
            "seamdemo: stopped at the time-out of 100 virtual milliseconds (--timeout MS)\n"
            "seamdemo: --record: cannot write '/dev/full': No space left on device\n");
  EXPECT_EQ(ReadFile(folder / "line.txt"),
            "seamdemo: during.txt:2: dump: cannot write '/dev/full': No space left on device\n");
  EXPECT_EQ(ReadFile(folder / "full.txt"),
            "seamdemo: --dump: cannot write '/dev/full': No space left on device\n");
  EXPECT_EQ(ReadFile(folder / "help.txt"),
            "seamdemo: cannot write to standard output: No space left on device\n");
  fs::remove_all(folder);
}

// Standard streams and /dev/fd/N are the descriptors the caller opened,
// written as they are: a pipe, a file opened to append, a process
// substitution.  The shell opens them; the program never opens a /dev node.
TEST(Outputs, StandardStreamsAreWrittenAsTheCallerOpenedThem) {
  const fs::path folder = FreshFolder("streams");
  Put(folder / "s.txt", "at 100 key esc\n");
  std::string flood;
  // The presses all come at one virtual instant, and the Escape at 2000 lies beyond the time-out
  // of 1000. The tone in err.log therefore comes from this burst alone.
  for (int press = 0; press < 20; ++press) flood += "at 100 key a\n";
  Put(folder / "flood.txt", flood + "at 2000 key esc\n");
  // The old line in each log shows whether a write truncated the file or started at its beginning.
  Put(folder / "all.log", "earlier\n");
  Put(folder / "err.log", "earlier\n");
  Put(folder / "fd.log", "earlier\n");
  const std::string demo = "'" + Demo + "' ";
  // PIPESTATUS gives the program's status where $? would give that of cat. The final wait lets the
  // process substitution finish, so that substituted.json is complete when it is read. Both are
  // bash features, hence bash and not sh below.
  Put(folder / "streams.sh",
      "exec > report.txt\n" + demo + "--script s.txt --dump /dev/stdout | cat > piped.json\n" +
          "echo piped ${PIPESTATUS[0]}\n" + demo +
          "--script s.txt --dump /dev/stdout >> all.log; echo appended $?\n" + demo +
          "--script flood.txt --timeout 1000 --tone-log /dev/stderr 2>> err.log; echo err $?\n" +
          demo + "--script s.txt --screenshot /dev/fd/5 5>> fd.log; echo fd $?\n" + demo +
          "--script s.txt --dump >(cat > substituted.json); echo substituted $?; wait $!\n");
  const ExecutableRun run = RunExecutable("bash", "streams.sh", folder);
  ASSERT_EQ(run.status, 0) << run.standardError;
  EXPECT_EQ(ReadFile(folder / "report.txt"), "piped 2\nappended 2\nerr 124\nfd 2\nsubstituted 2\n");
  const std::string dump = ReadFile(folder / "piped.json");
  EXPECT_EQ(nlohmann::json::parse(dump)["exit_code"], 2);
  // Byte equality also needs two runs of the same script to give the same dump.
  EXPECT_EQ(ReadFile(folder / "all.log"), "earlier\n" + dump) << "appended, not replaced";
  EXPECT_EQ(ReadFile(folder / "substituted.json"), dump);
  // The program's own line and the log both reach the appended file.
  EXPECT_EQ(ReadFile(folder / "err.log"),
            "earlier\n"
            "seamdemo: stopped at the time-out of 1000 virtual milliseconds (--timeout MS)\n"
            "117994 on 1759\n197998 off\n");
  const std::string appended = ReadFile(folder / "fd.log");
  // The PNG signature has to follow the old line directly; 8 bytes of text and 4 of signature make
  // the 12 shown on failure.
  EXPECT_TRUE(appended.starts_with("earlier\n\x89PNG")) << appended.substr(0, 12);
  fs::remove_all(folder);
}

// An output to the terminal the terminal front end draws on comes after the
// front end has given the terminal back: written into its full-screen view,
// it would be lost when the view goes.  The terminal is a tmux pane of the
// test's own.
TEST(Outputs, WritesToTheFrontEndsTerminalComeAfterItIsGivenBack) {
  if (std::system("command -v tmux > /dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
  const fs::path folder = FreshFolder("terminal-outputs");
  // The second button sounds a tone while it is held.
  Put(folder / "s.txt",
      "at 100 button a2 down\nat 200 button a2 up\nat 400 dump /dev/stdout\n"
      "at 500 dump /dev/tty\nat 600 key esc\n");
  // A socket named after the process keeps this server apart from the user's own and from parallel
  // test runs, and the empty configuration keeps personal settings out.
  const std::string tmux = "tmux -L outputs-" + std::to_string(::getpid()) + " -f /dev/null ";
  // The backslash keeps the outer shell from expanding $?, so the pane's shell fills in the
  // program's status. The sleep keeps the pane open for the capture.
  const std::string run = "cd '" + folder.string() + "' && '" + Demo +
                          "' --display terminal --script s.txt --tone-log /dev/stdout; echo \\$? "
                          "> status.txt; sleep 60";
  ASSERT_EQ(std::system((tmux + "new-session -d -x 100 -y 40 \"" + run + "\"").c_str()), 0);
  // status.txt appears only after the program has ended. The wait is at most 200 times 0.1 s,
  // about 20 seconds.
  for (int wait = 0; wait < 200 && !fs::exists(folder / "status.txt"); ++wait) {
    ::usleep(100000);
  }
  const std::string pane = folder / "pane.txt";
  // The capture reaches back into the scrollback, as two dumps and a log may not fit in 40 rows.
  std::system((tmux + "capture-pane -p -S -5000 > '" + pane + "'").c_str());
  // The server is stopped before the checks, so a failing check leaves none running.
  std::system((tmux + "kill-server 2>/dev/null").c_str());
  EXPECT_EQ(ReadFile(folder / "status.txt"), "2\n") << ReadFile(pane);
  const std::string shown = ReadFile(pane);
  size_t dumps = 0;
  // Each dump is counted by its "program" key: one went to /dev/stdout, the other to /dev/tty.
  for (size_t at = shown.find("\"program\""); at != std::string::npos;
       at = shown.find("\"program\"", at + 1)) {
    ++dumps;
  }
  EXPECT_EQ(dumps, 2u) << shown;
  EXPECT_NE(shown.find(" off"), std::string::npos) << "the tone log, after the view";
  fs::remove_all(folder);
}

TEST(Outputs, AFileNameWithANulByteIsBadInput) {
  const fs::path folder = FreshFolder("nul");
  // The length has to be given, or the string would end at the NUL: 12 bytes for the first line,
  // 12 up to the a, the NUL, and 7 for the rest make 32.
  Put(folder / "s.txt", std::string("at 10 key a\nat 20 dump a\0b.json\n", 32));
  const ExecutableRun run = RunExecutable(Demo, "--script s.txt", folder);
  EXPECT_EQ(run.status, 64);
  EXPECT_EQ(run.standardError,
            "seamdemo: s.txt:2: dump: a file name cannot hold a NUL byte: 'a\\x00b.json'\n");
  // A name cut at the NUL would have made a file called a.
  EXPECT_FALSE(fs::exists(folder / "a"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace host

#endif
