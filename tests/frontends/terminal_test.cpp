// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal front end in a real terminal: tmux, driven with send-keys
// and read with capture-pane, as a person at a terminal would use it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_executable.h"

namespace {

using harness::FreshFolder;
using harness::ReadFile;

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

// One tmux server of the test's own, with one pane (100x30 unless told)
// that runs a command, then records its exit status and the terminal's
// modes.
class TmuxPane {
 public:
  TmuxPane(const std::filesystem::path& folder, const std::string& command, int columns = 100,
           int rows = 30)
      : socket_(FreshSocketName()), folder_(folder) {
    const std::string script = "cd '" + folder.string() +
                               "'; ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + command +
                               "; echo \\$? > status.txt; stty -a > stty.txt; sleep 600";
    started_ = std::system(("tmux -L " + socket_ + " -f /dev/null new-session -d -x " +
                            std::to_string(columns) + " -y " + std::to_string(rows) +
                            " -s test \"" + script + "\"")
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
  // Waits up to 20 s for a condition on the screen's text.
  template <typename Condition>
  bool WaitForScreen(Condition condition) const {
    return Poll([&] { return condition(Screen()); });
  }
  // The program has ended and the shell after it has run.
  bool Ended() const {
    const auto path = folder_ / "stty.txt";
    return std::filesystem::exists(path) && !ReadFile(path).empty();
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
  ASSERT_TRUE(pane.WaitFor("trimscope ended with exit status 2: press a key to leave"))
      << pane.Screen();
  pane.Keys("Space");
  EXPECT_EQ(pane.WaitForStatus(), 2);
  ExpectNormalTerminal(pane, folder);
  // The last text screen stays readable on the normal screen.
  EXPECT_NE(pane.Screen().find("Button 1"), std::string::npos) << pane.Screen();
  std::filesystem::remove_all(folder);
}

TEST(TerminalFrontEnd, TheNoteOfNoSoundStaysReadableAfterTheTerminalIsGivenBack) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  // An audio driver that does not exist: the run goes on without sound.
  // trimscope sounds in its centering aid, which the script reaches; the
  // device is looked for then, and the note comes once, after the run.
  const auto folder = FreshFolder("terminal_no_sound");
  TmuxPane pane(folder, std::string("SDL_AUDIODRIVER=no-such-driver '") + TRIMSCOPE_EXE +
                            "' --display terminal --script '" + TEST_DATA_DIR +
                            "/trimscope_full.txt'");
  ASSERT_TRUE(pane.Started());
  EXPECT_EQ(pane.WaitForStatus(), 0);
  ExpectNormalTerminal(pane, folder);
  const std::string screen = pane.Screen();
  const std::string note = "trimscope: no sound: SDL audio: ";
  const size_t at = screen.find(note);
  EXPECT_NE(at, std::string::npos) << screen;
  EXPECT_EQ(screen.find("no sound", at + note.size()), std::string::npos) << screen;
  std::filesystem::remove_all(folder);
}

TEST(TerminalFrontEnd, AProgramThatNeverSoundsNeverLooksForTheAudioDevice) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const auto folder = FreshFolder("terminal_silent");
  TmuxPane pane(folder, std::string("SDL_AUDIODRIVER=no-such-driver '") + STICKMON_EXE +
                            "' --display terminal --joystick mouse");
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitFor("PRESS F10 TO EXIT")) << pane.Screen();
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("stickmon ended with exit status 0")) << pane.Screen();
  pane.Keys("Enter");
  EXPECT_EQ(pane.WaitForStatus(), 0);
  ExpectNormalTerminal(pane, folder);
  EXPECT_EQ(pane.Screen().find("no sound"), std::string::npos) << pane.Screen();
  std::filesystem::remove_all(folder);
}

TEST(TerminalFrontEnd, EveryWayOutGivesTheTerminalBack) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* name;
    std::vector<int> signals;   // sent to the program one after the other
    const char* between;        // waited between two of them
    const char* keys;           // typed, "" for none
    bool ended;                 // the program ended by itself: a key leaves its last screen
    std::vector<int> statuses;  // what it may exit with
  };
  const Case cases[] = {
      {"SIGTERM", {SIGTERM}, "", "", false, {128 + SIGTERM}},
      {"SIGHUP", {SIGHUP}, "", "", false, {128 + SIGHUP}},
      {"SIGQUIT", {SIGQUIT}, "", "", false, {128 + SIGQUIT}},
      {"SIGUSR1", {SIGUSR1}, "", "", false, {128 + SIGUSR1}},
      // The first signal decides; the second changes nothing.  Two sent at
      // once may both be pending before the program runs, and the kernel
      // then hands over the lower-numbered first: either may decide, but
      // the terminal comes back and the dump is written either way.
      {"SIGTERM, then SIGINT at once",
       {SIGTERM, SIGINT},
       "",
       "",
       false,
       {128 + SIGTERM, 128 + SIGINT}},
      {"two SIGTERMs 10 ms apart", {SIGTERM, SIGTERM}, "10", "", false, {128 + SIGTERM}},
      {"the host keys Ctrl+] q", {}, "", "C-] q", false, {130}},
      {"F10, stickmon's own way out", {}, "", "F10", true, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = FreshFolder("terminal_out");
    TmuxPane pane(folder, std::string("'") + STICKMON_EXE +
                              "' --display terminal --joystick mouse --dump end.json");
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
    const pid_t program = pane.ProgramPid();
    for (size_t i = 0; i < c.signals.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(c.between)));
      ::kill(program, c.signals[i]);
    }
    if (*c.keys != '\0') pane.Keys(c.keys);
    if (c.ended) {
      ASSERT_TRUE(pane.WaitFor("ended with exit status")) << pane.Screen();
      pane.Keys("x");
    }
    const int status = pane.WaitForStatus();
    EXPECT_NE(std::find(c.statuses.begin(), c.statuses.end(), status), c.statuses.end())
        << "exit status " << status;
    ExpectNormalTerminal(pane, folder);
    EXPECT_EQ(ReadFile(folder / "end.json").rfind("{", 0), 0u) << "the dump written";
    std::filesystem::remove_all(folder);
  }
}

// Signals the caller ignored (env --ignore-signal, as nohup and trap '' do)
// leave the run going.
TEST(TerminalFrontEnd, SignalsIgnoredFromTheStartStayIgnored) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  using namespace std::chrono_literals;
  const auto folder = FreshFolder("terminal_ignored");
  TmuxPane pane(folder, std::string("env --ignore-signal=HUP,INT,TERM '") + STICKMON_EXE +
                            "' --display terminal --joystick mouse");
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitFor("PRESS F10 TO EXIT")) << pane.Screen();
  const pid_t program = pane.ProgramPid();
  for (const int signal : {SIGHUP, SIGINT, SIGTERM}) ::kill(program, signal);
  std::this_thread::sleep_for(1s);
  EXPECT_FALSE(pane.Ended()) << pane.Screen();
  EXPECT_EQ(pane.Flags(), "1 0 1\n") << "still the front end's: alternate screen, mouse reporting";
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("stickmon ended with exit status 0")) << pane.Screen();
  pane.Keys("x");
  EXPECT_EQ(pane.WaitForStatus(), 0);
  ExpectNormalTerminal(pane, folder);
  std::filesystem::remove_all(folder);
}

// A terminal that says it cannot show a screen is never taken over.
TEST(TerminalFrontEnd, IsRefusedWhereTermSaysTheTerminalCannotShowAScreen) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* environment;
    const char* said;
  };
  const Case cases[] = {
      {"TERM=dumb", "TERM is dumb"},
      {"TERM=", "TERM is empty"},
      {"env -u TERM", "TERM is not set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    const auto folder = FreshFolder("terminal_dumb");
    // Wide enough for the message on one row.
    TmuxPane pane(folder, std::string(c.environment) + " '" + STICKMON_EXE + "' --display terminal",
                  240, 30);
    ASSERT_TRUE(pane.Started());
    EXPECT_EQ(pane.WaitForStatus(), 64);
    const std::string line = std::string("stickmon: --display: ") + c.said +
                             ", so the terminal cannot show the PC's screen (--display window, "
                             "--display none or --script run without it)";
    EXPECT_NE(pane.Screen().find(line), std::string::npos) << pane.Screen();
    ExpectNormalTerminal(pane, folder);
    std::filesystem::remove_all(folder);
  }
}

std::vector<std::string> Lines(const std::string& screen) {
  std::vector<std::string> lines;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool IsBraille(const std::string& line, size_t column) {
  // U+2801 to U+28FF in UTF-8: E2 A0 81 to E2 A3 BF; columns before are
  // blanks or braille too, three bytes each, in these screens.
  size_t at = 0;
  for (size_t i = 0; i < column && at < line.size(); ++i) {
    at += static_cast<unsigned char>(line[at]) == 0xE2 ? 3 : 1;
  }
  if (at + 3 > line.size()) return false;
  const unsigned char lead = line[at];
  const unsigned char second = line[at + 1];
  const unsigned char third = line[at + 2];
  return lead == 0xE2 && second >= 0xA0 && second <= 0xA3 && !(second == 0xA0 && third == 0x80);
}

// The sizes a person's terminal has: the most common one first.  A terminal
// narrower than the PC's 80 columns says what it needs instead.
struct TerminalSizeCase {
  int columns;
  int rows;
  bool wideEnough;
};
constexpr TerminalSizeCase TerminalSizes[] = {
    {80, 24, true}, {80, 25, true}, {60, 30, false}, {132, 50, true}};
constexpr char SizeNote[] = "make it at least 80 columns wide";

TEST(TerminalFrontEnd, EveryCharacterOfStickmonIsReadableAtEachTerminalSize) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const std::regex counts(R"(^ \d+ +\d+ +[- ]\d [- ]\d *$)");
  for (const TerminalSizeCase& size : TerminalSizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    const auto folder = FreshFolder("terminal_sizes_stickmon");
    TmuxPane pane(folder, std::string("'") + STICKMON_EXE + "' --display terminal --joystick mouse",
                  size.columns, size.rows);
    ASSERT_TRUE(pane.Started());
    if (!size.wideEnough) {
      ASSERT_TRUE(pane.WaitFor(SizeNote)) << pane.Screen();
      EXPECT_EQ(pane.Screen().find("JOYSTICK"), std::string::npos) << pane.Screen();
    } else {
      ASSERT_TRUE(pane.WaitFor("PRESS F10 TO EXIT")) << pane.Screen();
      ASSERT_TRUE(pane.WaitFor("Ctrl+]: arrows stick A, 1 2 buttons, m mute, q quit"))
          << pane.Screen();
      // Both rows of counts, each whole once the terminal has drawn it.
      const auto whole = [&counts](const std::string& screen) {
        const std::vector<std::string> lines = Lines(screen);
        return lines.size() >= 12 && std::regex_match(lines[2], counts) &&
               std::regex_match(lines[11], counts);
      };
      EXPECT_TRUE(pane.WaitForScreen(whole)) << pane.Screen();
      const std::vector<std::string> lines = Lines(pane.Screen());
      ASSERT_GE(lines.size(), 12u);
      EXPECT_EQ(lines[0], "X1            Y1            S1 S3                  JOYSTICK  A");
      EXPECT_EQ(lines[9], "X2            Y2            S2 S4                  JOYSTICK  B");
    }
    pane.Keys("F10");
    ASSERT_TRUE(pane.WaitFor("stickmon ended with exit status 0")) << pane.Screen();
    pane.Keys("x");
    EXPECT_EQ(pane.WaitForStatus(), 0);
    std::filesystem::remove_all(folder);
  }
}

// trimscope from the introduction to its end with nothing but the keyboard:
// the host keys move joystick A and press its button.  No option asks for a
// quick reading: with one stick, joystick B rests in the middle, so a short
// press is seen by the reading it falls in.
TEST(TerminalFrontEnd, EveryPhaseOfTrimscopeIsReadableAtEachTerminalSize) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  using namespace std::chrono_literals;
  for (const TerminalSizeCase& size : TerminalSizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    const auto folder = FreshFolder("terminal_sizes_trimscope");
    TmuxPane pane(folder, std::string("'") + TRIMSCOPE_EXE + "' --display terminal", size.columns,
                  size.rows);
    ASSERT_TRUE(pane.Started());
    if (!size.wideEnough) {
      ASSERT_TRUE(pane.WaitFor(SizeNote)) << pane.Screen();
      pane.Keys("C-] q");
      EXPECT_EQ(pane.WaitForStatus(), 130);
      std::filesystem::remove_all(folder);
      continue;
    }
    auto expectLines = [&pane](std::initializer_list<const char*> lines) {
      for (const char* line : lines)
        EXPECT_TRUE(pane.WaitFor(line)) << line << "\n" << pane.Screen();
    };
    ASSERT_TRUE(pane.WaitFor("Hit any key to begin.")) << pane.Screen();
    expectLines({"it for maximum precision.  Supports AT&T (Olivetti), CGA, EGA, MCGA, and",
                 "Your joystick should be in a locked (ie. NON-\"freefloating\") position."});
    pane.Keys("Space");
    ASSERT_TRUE(pane.WaitFor("(You need both buttons working to continue.)")) << pane.Screen();
    expectLines({"Press any or both of the joystick buttons to test their operation.",
                 "Hit \"g\" to go on with the test, <ESC> to leave.", "Button 1", "Button 2"});
    pane.Keys("g");
    ASSERT_TRUE(pane.WaitFor("Press any joystick button when done.")) << pane.Screen();
    expectLines({"Slowly rotate your joystick", "in a circular motion 2 or 3 times;",
                 "you should see a box growing."});
    // The box grows to the stick's place down and right of the middle.  A
    // press goes to the port for a moment: each phase's button test starts
    // after its pause (1 s, 0.5 s, 0.5 s).
    pane.Keys("C-] c Right Right Right Down Down Down");
    std::this_thread::sleep_for(1200ms);
    pane.Keys("1 Escape");
    ASSERT_TRUE(pane.WaitFor("Now rotate your calibration \"knobs\"")) << pane.Screen();
    expectLines({"on the top or bottom of the joystick", "so that the flashing dot is in the",
                 "center of the crosshairs."});
    // The box's corner, and in its second column the top, the crosshair
    // and the bottom.
    const std::vector<std::string> aid = Lines(pane.Screen());
    int crossed = 0;
    for (const std::string& line : aid) crossed += IsBraille(line, 1) ? 1 : 0;
    EXPECT_TRUE(IsBraille(aid.at(0), 0)) << pane.Screen();
    EXPECT_EQ(crossed, 3) << pane.Screen();
    std::this_thread::sleep_for(700ms);
    pane.Keys("C-] 1 Escape");
    ASSERT_TRUE(pane.WaitFor("Press any joystick button to leave Trimscope.")) << pane.Screen();
    const char* advice[] = {
        "Your joystick is now properly calibrated.  But that DOESN'T mean you should",
        "skip the \"calibration\" process of whatever game you happen to play.  THAT",
        "process remaps your new joystick settings to that particular game."};
    expectLines({advice[0], advice[1], advice[2]});
    // The program ends on the button; its advice stays until a key.
    std::this_thread::sleep_for(700ms);
    pane.Keys("C-] 1");
    ASSERT_TRUE(pane.WaitFor("trimscope ended with exit status 0: press a key to leave"))
        << pane.Screen();
    pane.Keys("Escape");
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(pane.Ended()) << "Esc only ended the host keys";
    expectLines({advice[0], advice[1], advice[2]});
    pane.Keys("x");
    EXPECT_EQ(pane.WaitForStatus(), 0);
    ExpectNormalTerminal(pane, folder);
    EXPECT_NE(pane.Screen().find(advice[1]), std::string::npos) << pane.Screen();
    std::filesystem::remove_all(folder);
  }
}

// One press ends one phase of trimscope each time: the sweep, the centering
// aid and the closing screen, which waits for its own.  A click of the
// mouse that the terminal reports in one write (the press and the release
// together), or Ctrl+] 1, from the keyboard alone.  A press in a phase's
// pause, in which the program reads the sticks but not the buttons, stays
// down until read; one after it is read at once and goes up long before the
// next phase's pause ends.
TEST(TerminalFrontEnd, EachPressEndsOnePhaseOfTrimscope) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    std::string press;
    // How long after each phase's text the press comes; the phases' pauses
    // are 1 s, 0.5 s and 0.5 s.
    std::chrono::milliseconds sweep, aid, closing;
  };
  const Case cases[] = {
      // Left button down and up at column 40, row 12, in SGR mouse reports.
      {"a one-write click", "-H 1b 5b 3c 30 3b 34 30 3b 31 32 4d 1b 5b 3c 30 3b 34 30 3b 31 32 6d",
       2000ms, 2000ms, 2000ms},
      {"Ctrl+] 1, the first in the sweep's pause", "C-] 1 Escape", 0ms, 800ms, 1500ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = FreshFolder("terminal_one_press");
    TmuxPane pane(
        folder, std::string("'") + TRIMSCOPE_EXE + "' --display terminal --joystick mouse", 80, 24);
    ASSERT_TRUE(pane.Started());
    ASSERT_TRUE(pane.WaitFor("Hit any key to begin.")) << pane.Screen();
    pane.Keys("Space");
    ASSERT_TRUE(pane.WaitFor("(You need both buttons working to continue.)")) << pane.Screen();
    pane.Keys("g");
    ASSERT_TRUE(pane.WaitFor("Press any joystick button when done.")) << pane.Screen();
    std::this_thread::sleep_for(c.sweep);
    pane.Keys(c.press);
    ASSERT_TRUE(pane.WaitFor("Now rotate your calibration")) << pane.Screen();
    std::this_thread::sleep_for(c.aid);
    EXPECT_NE(pane.Screen().find("Now rotate your calibration"), std::string::npos)
        << "one press ended more than the sweep\n"
        << pane.Screen();
    pane.Keys(c.press);
    ASSERT_TRUE(pane.WaitFor("Press any joystick button to leave Trimscope.")) << pane.Screen();
    std::this_thread::sleep_for(c.closing);
    EXPECT_FALSE(pane.Ended());
    EXPECT_EQ(pane.Screen().find("ended with exit status"), std::string::npos)
        << "one press ended more than the centering aid\n"
        << pane.Screen();
    pane.Keys(c.press);
    ASSERT_TRUE(pane.WaitFor("trimscope ended with exit status 0")) << pane.Screen();
    pane.Keys("x");
    EXPECT_EQ(pane.WaitForStatus(), 0);
    std::filesystem::remove_all(folder);
  }
}

// A person's run in the terminal, written down with --record, replays from
// its script to the same dump, screenshot and tone log: keys typed, joystick
// A moved by the host keys and the mouse, its button held for a while.
TEST(TerminalFrontEnd, ARecordedRunReplaysToTheSameOutputs) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  using namespace std::chrono_literals;
  const auto folder = FreshFolder("terminal_record");
  const std::string outputs = " --dump NAME.json --screenshot NAME.png --tone-log NAME.log";
  auto named = [&outputs](const std::string& name) {
    return std::regex_replace(outputs, std::regex("NAME"), name);
  };
  {
    TmuxPane pane(folder, std::string("'") + STICKMON_EXE +
                              "' --display terminal --joystick mouse --record run.txt" +
                              named("live"));
    ASSERT_TRUE(pane.Started());
    ASSERT_TRUE(pane.WaitFor("PRESS F10 TO EXIT")) << pane.Screen();
    pane.Keys("C-] Right Right Down");
    std::this_thread::sleep_for(300ms);
    pane.Keys("a b");
    std::this_thread::sleep_for(300ms);
    // The left button goes down at one place, moves held, and comes up.
    pane.Keys("-H 1b 5b 3c 30 3b 34 30 3b 31 32 4d");
    std::this_thread::sleep_for(400ms);
    pane.Keys("-H 1b 5b 3c 33 32 3b 35 30 3b 31 35 4d");
    std::this_thread::sleep_for(400ms);
    pane.Keys("-H 1b 5b 3c 30 3b 35 30 3b 31 35 6d");
    std::this_thread::sleep_for(300ms);
    pane.Keys("F10");
    ASSERT_TRUE(pane.WaitFor("ended with exit status 0")) << pane.Screen();
    pane.Keys("x");
    ASSERT_EQ(pane.WaitForStatus(), 0);
  }
  const std::string script = ReadFile(folder / "run.txt");
  for (const char* line : {"at 0 stick a ", "at 0 stick b none", "button a1 down", "button a1 up",
                           " down a\n", " up f10\n"}) {
    EXPECT_NE(script.find(line), std::string::npos) << line << " not in\n" << script;
  }
  const auto replay =
      harness::RunExecutable(STICKMON_EXE, "--script run.txt" + named("replay"), folder);
  ASSERT_EQ(replay.status, 0) << replay.standardError;
  for (const char* suffix : {".json", ".png", ".log"}) {
    SCOPED_TRACE(suffix);
    const std::string live = ReadFile(folder / ("live" + std::string(suffix)));
    // stickmon plays no tone: its log is empty both times.
    if (std::string(suffix) != ".log") {
      EXPECT_FALSE(live.empty());
    }
    EXPECT_TRUE(live == ReadFile(folder / ("replay" + std::string(suffix))));
  }
  std::filesystem::remove_all(folder);
}

TEST(TerminalFrontEnd, TheLastScreenStaysUntilAKeyAndTheRunEndsWithTheProgramsStatus) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    const char* command;
    const char* keys;  // what ends the program, "" when it ends by itself
    const char* text;  // what it leaves on the screen
    int signal;        // what ends the wait: this signal, or a key when 0
    int status;
  };
  const Case cases[] = {
      {"a monochrome adapter", " --machine mda", "",
       "Sorry, but you need a CGA, EGA, MCGA, or VGA graphics card to run Trimscope.", 0, 1},
      {"no adapter", "stickmon --joystick none", "", "NO ANALOG ADAPTER FOUND AT ADDRESS &H201", 0,
       0},
      // F10 held: the terminal repeats it, and the repeats are no new key.
      {"F10 held", "stickmon --joystick mouse", "F10 F10 F10 F10", "", 0, 0},
      {"SIGTERM in the wait", " --machine mda", "", "Sorry, but you need", SIGTERM, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = FreshFolder("terminal_last_screen");
    const std::string command = c.command;
    const bool stickmon = command.rfind("stickmon", 0) == 0;
    const std::string options = stickmon ? command.substr(8) : command;
    TmuxPane pane(folder,
                  std::string("'") + (stickmon ? STICKMON_EXE : TRIMSCOPE_EXE) +
                      "' --display terminal" + options,
                  80, 24);
    ASSERT_TRUE(pane.Started());
    if (*c.keys != '\0') {
      ASSERT_TRUE(pane.WaitFor("PRESS F10 TO EXIT")) << pane.Screen();
      pane.Keys(c.keys);
    }
    const std::string ended = std::string(stickmon ? "stickmon" : "trimscope") +
                              " ended with exit status " + std::to_string(c.status);
    ASSERT_TRUE(pane.WaitFor(ended)) << pane.Screen();
    EXPECT_NE(pane.Screen().find(c.text), std::string::npos) << pane.Screen();
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(pane.Ended()) << pane.Screen();
    if (c.signal != 0) {
      ::kill(pane.ProgramPid(), c.signal);
    } else {
      pane.Keys("a");
    }
    EXPECT_EQ(pane.WaitForStatus(), c.status);
    ExpectNormalTerminal(pane, folder);
    if (c.signal == 0) {
      EXPECT_NE(pane.Screen().find(c.text), std::string::npos) << pane.Screen();
    }
    std::filesystem::remove_all(folder);
  }
}

// stickmon's counts and button states of joystick A, from its third row.
std::vector<int> StickARow(const TmuxPane& pane) {
  const std::vector<std::string> lines = Lines(pane.Screen());
  std::vector<int> numbers;
  if (lines.size() < 3) return numbers;
  std::istringstream in(lines[2]);
  for (int number = 0; in >> number;) numbers.push_back(number);
  return numbers;
}

TEST(TerminalFrontEnd, TheHostKeysMoveJoystickAAndPressItsButtonsWithoutAMouse) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const auto folder = FreshFolder("terminal_host_keys");
  TmuxPane pane(folder, std::string("'") + STICKMON_EXE + "' --display terminal --joystick mouse",
                80, 24);
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitFor("PRESS F10 TO EXIT")) << pane.Screen();
  // Waits until joystick A's row satisfies a condition.
  auto waitForRow = [&pane](auto condition) {
    for (int tries = 0; tries < 200; ++tries) {
      const std::vector<int> row = StickARow(pane);
      if (row.size() == 4 && condition(row)) return row;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return StickARow(pane);
  };
  const std::vector<int> centred = waitForRow([](const std::vector<int>&) { return true; });
  ASSERT_EQ(centred.size(), 4u) << pane.Screen();
  struct Step {
    const char* keys;
    int dx;  // which way the X count moves from the middle (-1, 0, 1), likewise Y
    int dy;
  };
  const Step steps[] = {
      {"C-] Right Right Right", 1, 0},
      {"Left Left Left Left Left Left", -1, 0},
      {"c Down Down", 0, 1},
      {"Up Up Up Up", 0, -1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    pane.Keys(step.keys);
    // A count read twice at one place may differ by one.
    auto sign = [](int value) { return (value > 1) - (value < -1); };
    const std::vector<int> row = waitForRow([&](const std::vector<int>& now) {
      return sign(now[0] - centred[0]) == step.dx && sign(now[1] - centred[1]) == step.dy;
    });
    ASSERT_EQ(row.size(), 4u) << pane.Screen();
    EXPECT_EQ(sign(row[0] - centred[0]), step.dx) << pane.Screen();
    EXPECT_EQ(sign(row[1] - centred[1]), step.dy) << pane.Screen();
  }
  // A button key presses the button for a moment, then lets it go.
  pane.Keys("2");
  EXPECT_EQ(waitForRow([](const std::vector<int>& now) { return now[3] == -1; })[3], -1)
      << pane.Screen();
  EXPECT_EQ(waitForRow([](const std::vector<int>& now) { return now[3] == 0; })[3], 0)
      << pane.Screen();
  // None of it reached the PC: F10 ends the host keys and stickmon.
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("stickmon ended with exit status 0")) << pane.Screen();
  pane.Keys("C-] q");
  EXPECT_EQ(pane.WaitForStatus(), 0);
  std::filesystem::remove_all(folder);
}

// The last line of a screen that holds more than blanks, without trailing blanks.
std::string LastLine(const std::string& screen) {
  const size_t end = screen.find_last_not_of(" \n");
  if (end == std::string::npos) return "";
  const size_t newline = screen.rfind('\n', end);
  const size_t start = newline == std::string::npos ? 0 : newline + 1;
  return screen.substr(start, end + 1 - start);
}

}  // namespace

TEST(TerminalFrontEnd, CtrlZGivesTheTerminalBackAndFgTakesItAgain) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const auto folder = FreshFolder("terminal_stop");
  // An interactive shell, for its job control.
  TmuxPane pane(folder, "PS1='$ ' bash --norc --noprofile -i");
  ASSERT_TRUE(pane.Started());
  ASSERT_TRUE(pane.WaitFor("$")) << pane.Screen();
  pane.Keys(std::string("\"ASAN_OPTIONS=detect_leaks=0 '") + STICKMON_EXE +
            "' --display terminal --joystick mouse\" Enter");
  ASSERT_TRUE(pane.WaitFor("PRESS F10 TO EXIT")) << pane.Screen();
  ASSERT_EQ(pane.Flags().substr(0, 1), "1") << "the alternate screen";

  pane.Keys("C-z");
  ASSERT_TRUE(pane.WaitFor("Stopped")) << pane.Screen();
  EXPECT_EQ(pane.Flags(), "0 1 0\n") << "alternate screen, cursor shown, mouse reporting";
  pane.Keys("'stty -a > stopped.txt' Enter");
  ASSERT_TRUE(pane.WaitForScreen(
      [&](const std::string&) { return !ReadFile(folder / "stopped.txt").empty(); }));
  EXPECT_NE(ReadFile(folder / "stopped.txt").find(" icanon"), std::string::npos)
      << "the shell's own modes while stopped";

  pane.Keys("fg Enter");
  // The whole screen drawn again, and keys taken without Enter.
  ASSERT_TRUE(pane.WaitForScreen([](const std::string& screen) {
    return screen.find("PRESS F10 TO EXIT") != std::string::npos &&
           screen.find("Stopped") == std::string::npos;
  })) << pane.Screen();
  EXPECT_EQ(pane.Flags().substr(0, 1), "1") << "the alternate screen again";
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("stickmon ended with exit status 0")) << pane.Screen();
  pane.Keys("Space");
  // Keys typed before the shell's next prompt could still reach stickmon,
  // which reads the terminal until it has ended.
  ASSERT_TRUE(pane.WaitForScreen([&](const std::string& screen) {
    return LastLine(screen) == "$" && pane.Flags().substr(0, 1) == "0";
  })) << pane.Screen();
  pane.Keys("'exit' Enter");
  EXPECT_EQ(pane.WaitForStatus(), 0);
  ExpectNormalTerminal(pane, folder);
  std::filesystem::remove_all(folder);
}
