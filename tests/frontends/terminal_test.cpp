// The terminal front end in a real terminal: tmux, driven with send-keys
// and read with capture-pane, as a person at a terminal would use it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/run_executable.h"

namespace {

using host::testing_support::FreshFolder;
using host::testing_support::ReadFile;

std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    text.append(buffer, got);
  ::pclose(pipe);
  return text;
}

// A tmux server that is killed may still hold its socket for a moment, so
// every pane gets a server of its own name.
std::string FreshSocketName() {
  static int panes = 0;
  return "frontends-" + std::to_string(::getpid()) + "-" + std::to_string(++panes);
}

// One tmux server of the test's own, with one 100x30 pane that runs a
// command, then records its exit status and the terminal's modes.
class TmuxPane {
 public:
  TmuxPane(const std::filesystem::path& folder, const std::string& command)
      : socket_(FreshSocketName()), folder_(folder) {
    const std::string script = "cd '" + folder.string() +
                               "'; ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + command +
                               "; echo \\$? > status.txt; stty -a > stty.txt; sleep 600";
    started_ = std::system(("tmux -L " + socket_ + " -f /dev/null new-session -d -x 100 -y 30 " +
                            "-s test \"" + script + "\"")
                               .c_str()) == 0;
  }
  ~TmuxPane() { std::system(("tmux -L " + socket_ + " kill-server 2>/dev/null").c_str()); }

  bool Started() const { return started_; }
  std::string Screen() const { return Output(Tmux("capture-pane -p -t test")); }
  std::string Flags() const {
    return Output(Tmux("display-message -p -t test '#{alternate_on} #{cursor_flag} " +
                       std::string("#{mouse_any_flag}'")));
  }
  void Keys(const std::string& keys) const {
    std::system(Tmux("send-keys -t test " + keys).c_str());
  }
  // The program run in the pane (the child of its shell).
  pid_t ProgramPid() const {
    const std::string shell = Output(Tmux("display-message -p -t test '#{pane_pid}'"));
    return static_cast<pid_t>(std::atoi(Output("pgrep -P " + shell).c_str()));
  }

  // Waits up to 20 s for text on the screen.
  bool WaitFor(const std::string& text) const {
    return Poll([&] { return Screen().find(text) != std::string::npos; });
  }
  // Waits for the program's end and returns its exit status, -1 if none.
  int WaitForStatus() const {
    const auto path = folder_ / "stty.txt";
    if (!Poll([&] { return std::filesystem::exists(path) && !ReadFile(path).empty(); })) return -1;
    return std::atoi(ReadFile(folder_ / "status.txt").c_str());
  }

 private:
  std::string Tmux(const std::string& arguments) const {
    return "tmux -L " + socket_ + " " + arguments + " 2>/dev/null";
  }
  template <typename Condition>
  static bool Poll(Condition condition) {
    for (int i = 0; i < 400; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string socket_;
  std::filesystem::path folder_;
  bool started_ = false;
};

bool TmuxInstalled() { return std::system("command -v tmux > /dev/null 2>&1") == 0; }

// What a terminal in its normal mode shows: the line discipline back
// (canonical input, echo, signals) and the alternate screen, the hidden
// cursor and mouse reporting all given back.
void ExpectNormalTerminal(const TmuxPane& pane, const std::filesystem::path& folder) {
  std::istringstream modes(ReadFile(folder / "stty.txt"));
  std::set<std::string> words;
  for (std::string word; modes >> word;) words.insert(word);
  for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost"}) {
    EXPECT_TRUE(words.count(mode)) << mode << " not restored:\n" << ReadFile(folder / "stty.txt");
  }
  EXPECT_EQ(pane.Flags(), "0 1 0\n") << "alternate screen, cursor shown, mouse reporting";
}

TEST(TerminalFrontEnd, ShowsTheIntroductionAndLeavesTheButtonTestWithEscAndExitCode2) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const auto folder = FreshFolder("terminal_esc");
  TmuxPane pane(folder, std::string("'") + TRIMSCOPE_EXE + "' --display terminal --joystick none");
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitFor("Hit any key to begin.")) << pane.Screen();
  const std::string intro = pane.Screen();
  EXPECT_NE(intro.find("C:\\>TRIMSCOPE"), std::string::npos) << intro;
  EXPECT_NE(intro.find("it for maximum precision.  Supports AT&T (Olivetti), CGA, EGA, MCGA, and"),
            std::string::npos)
      << intro;
  EXPECT_EQ(pane.Flags(), "1 1 1\n") << "alternate screen, cursor at the BIOS's, mouse reporting";
  pane.Keys("Space");
  ASSERT_TRUE(pane.WaitFor("Hit \"g\" to go on with the test, <ESC> to leave.")) << pane.Screen();
  EXPECT_TRUE(pane.WaitFor("Button 2")) << pane.Screen();
  pane.Keys("Escape");
  EXPECT_EQ(pane.WaitForStatus(), 2);
  ExpectNormalTerminal(pane, folder);
  // The last text screen stays readable on the normal screen.
  EXPECT_NE(pane.Screen().find("Button 1"), std::string::npos) << pane.Screen();
  std::filesystem::remove_all(folder);
}

TEST(TerminalFrontEnd, TheNoteOfNoSoundStaysReadableAfterTheTerminalIsGivenBack) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const auto folder = FreshFolder("terminal_no_sound");
  // An audio driver that does not exist: the run goes on without sound.
  TmuxPane pane(folder, std::string("SDL_AUDIODRIVER=no-such-driver '") + STICKMON_EXE +
                            "' --display terminal --joystick mouse");
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitFor("PRESS F10 TO EXIT")) << pane.Screen();
  pane.Keys("F10");
  EXPECT_EQ(pane.WaitForStatus(), 0);
  ExpectNormalTerminal(pane, folder);
  EXPECT_NE(pane.Screen().find("stickmon: no sound"), std::string::npos) << pane.Screen();
  std::filesystem::remove_all(folder);
}

TEST(TerminalFrontEnd, EveryWayOutGivesTheTerminalBack) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* name;
    int signal;        // sent to the program, 0 for none
    const char* keys;  // typed, "" for none
    int status;
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, "", 128 + SIGTERM},
      {"SIGHUP", SIGHUP, "", 128 + SIGHUP},
      {"the host key Ctrl+]", 0, "C-]", 130},
      {"F10, stickmon's own way out", 0, "F10", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = FreshFolder("terminal_out");
    TmuxPane pane(folder,
                  std::string("'") + STICKMON_EXE + "' --display terminal --joystick mouse");
    ASSERT_TRUE(pane.Started());
    // The mouse stands in for joystick A only: B is unplugged from the start,
    // so the first sample already finds it absent.
    ASSERT_TRUE(pane.WaitFor("PRESS F10 TO EXIT")) << pane.Screen();
    std::string countsOfB;
    for (int tries = 0; tries < 100 && countsOfB.empty(); ++tries) {
      std::istringstream rows(pane.Screen());
      for (int line = 1; line <= 12; ++line) std::getline(rows, countsOfB);
      countsOfB.erase(countsOfB.find_last_not_of(' ') + 1);
      if (countsOfB.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(countsOfB, " 0             0             0  0");
    if (c.signal != 0) ::kill(pane.ProgramPid(), c.signal);
    if (*c.keys != '\0') pane.Keys(c.keys);
    EXPECT_EQ(pane.WaitForStatus(), c.status);
    ExpectNormalTerminal(pane, folder);
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
