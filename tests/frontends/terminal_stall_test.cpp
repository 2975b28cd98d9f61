// SPDX-License-Identifier: GPL-2.0-or-later
// A terminal that stops reading what the front end writes (a frozen
// emulator): the run, blocked writing to it, still ends within a second
// of a stop signal, with its status and its outputs, and the terminal is
// given back as far as it can be: its modes at once, and the sequences
// that leave the alternate screen, show the cursor and end mouse reporting
// in place of what it had not read.  The test's own pseudo-terminal, whose
// other end it does not read until the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/run_executable.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Everything the terminal has been sent, once it reads again.
std::string ReadAll(int master) {
  std::string text;
  char buffer[65536];
  for (int quiet = 0; quiet < 5;) {
    pollfd readable{master, POLLIN, 0};
    if (::poll(&readable, 1, 100) <= 0) {
      ++quiet;
      continue;
    }
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
    quiet = 0;
  }
  return text;
}

// Whether, after the last time text turned a mode on, the mode was turned off.
bool EndsOff(const std::string& output, const std::string& on, const std::string& off) {
  const size_t lastOn = output.rfind(on);
  return lastOn == std::string::npos || output.find(off, lastOn) != std::string::npos;
}

TEST(TerminalStall, AStopEndsARunBlockedOnATerminalThatNoLongerReads) {
  const std::filesystem::path folder = harness::FreshFolder("terminal_stall");
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_col = 100;
  size.ws_row = 30;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(slave, stream);
    ::close(master);
    ::setenv("TERM", "xterm", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    ::unsetenv("DISPLAY");
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::execl(STICKMON_EXE, STICKMON_EXE, "--display", "terminal", "--joystick", "mouse", "--dump",
            "end.json", static_cast<char*>(nullptr));
    ::_exit(127);
  }

  // Each resize draws the whole screen again, until what the terminal has
  // not read fills what the kernel holds for it: the program's next write
  // waits.
  bool full = false;
  for (const Clock::time_point until = Clock::now() + 10s; !full && Clock::now() < until;) {
    ::kill(program, SIGWINCH);
    std::this_thread::sleep_for(10ms);
    pollfd writable{slave, POLLOUT, 0};
    full = ::poll(&writable, 1, 0) == 0;
  }
  EXPECT_TRUE(full) << "the terminal's buffer never filled";
  // One more screen to draw, which has no room.
  ::kill(program, SIGWINCH);
  std::this_thread::sleep_for(300ms);

  const Clock::time_point signalled = Clock::now();
  ::kill(program, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  while (ended == 0 && Clock::now() - signalled < 5s) {
    ended = ::waitpid(program, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(10ms);
  }
  const auto took = Clock::now() - signalled;
  if (ended == 0) {
    ::kill(program, SIGKILL);
    ::waitpid(program, &status, 0);
    ADD_FAILURE() << "still running 5 s after SIGTERM";
  }
  EXPECT_LT(took, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                      << " ms";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);

  // The modes as they were, and the screen's modes turned off last.
  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  const std::string output = ReadAll(master);
  EXPECT_TRUE(EndsOff(output, "\x1b[?1049h", "\x1b[?1049l")) << "the alternate screen";
  EXPECT_TRUE(EndsOff(output, "\x1b[?25l", "\x1b[?25h")) << "the cursor";
  EXPECT_TRUE(EndsOff(output, "\x1b[?1003h", "\x1b[?1003l")) << "mouse reporting";
  EXPECT_EQ(harness::ReadFile(folder / "end.json").rfind("{", 0), 0u) << "the dump written";
  ::close(master);
  ::close(slave);
  std::filesystem::remove_all(folder);
}

}  // namespace
