// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/tty.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/common/stop_signals.h"

// Present when a sanitizer is linked in: it calls back before it ends the
// process with its report.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace host {

namespace {

// Mouse reporting: any motion (1003) in SGR coordinates (1006); the
// alternate screen (1049); the cursor hidden (25).
constexpr char TakeOverSequence[] = "\x1b[?1049h\x1b[?25l\x1b[?1003h\x1b[?1006h\x1b[0m\x1b[2J";
constexpr char RestoreSequence[] = "\x1b[?1006l\x1b[?1003l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";

constexpr std::array<int, 10> FatalSignals = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
                                              SIGSEGV, SIGBUS,  SIGFPE, SIGILL,  SIGABRT};

// The process has one controlling terminal, so its saved state is the
// process's too: signal handlers can reach nothing else.
struct SavedTerminal {
  termios modes{};
  termios raw{};  // what the front end runs with
  std::atomic<bool> taken{false};
  std::atomic<bool> resized{false};
  std::atomic<bool> stalled{false};
  bool handlersInstalled = false;
  std::array<struct sigaction, FatalSignals.size()> previous{};
};
SavedTerminal saved;

// The terminal has stopped reading what the front end writes (its
// emulator frozen, a pane that no longer reads), found when a stop
// interrupts a write that waits for it: what is still queued for it is
// dropped, so that the sequence giving it back fits, and nothing more is
// drawn.
void GiveUpOnOutput() {
  saved.stalled.store(true);
  ::tcflush(STDOUT_FILENO, TCOFLUSH);
}

// Only async-signal-safe calls: the handlers write with it too.
void WriteAll(const char* data, size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, data, length);
    if (written < 0) {
      if (errno != EINTR) return;
      if (host::StopSignalReceived() != 0) return GiveUpOnOutput();
      continue;
    }
    data += written;
    length -= static_cast<size_t>(written);
  }
}

void RestoreNow() {
  if (!saved.taken.exchange(false)) return;
  if (saved.stalled.load()) {
    // What was dropped may have ended inside an escape sequence: CAN
    // ends it, so the terminal reads what follows as it is meant.
    constexpr char Cancel[] = "\x18";
    WriteAll(Cancel, sizeof Cancel - 1);
  }
  WriteAll(RestoreSequence, sizeof RestoreSequence - 1);
  // The modes come back once the terminal has read what was written to
  // it, unless it no longer reads: then at once.
  if (saved.stalled.load() || ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved.modes) != 0) {
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved.modes);
  }
}

void RestoreAtExit() { RestoreNow(); }

void OnStop(int);

void CatchStop() {
  struct sigaction stop {};
  stop.sa_handler = OnStop;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &stop, nullptr);
}

// Ctrl+Z or SIGTSTP: the shell gets its terminal back while the process is
// stopped; at SIGCONT (fg) the front end takes it again and draws the whole
// screen anew.  Only async-signal-safe calls.
void OnStop(int) {
  const int savedErrno = errno;
  const bool taken = saved.taken.load();
  RestoreNow();
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t stopOnly;
  sigemptyset(&stopOnly);
  sigaddset(&stopOnly, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
  ::raise(SIGTSTP);
  // Continued.
  CatchStop();
  if (taken) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved.raw);
    WriteAll(TakeOverSequence, sizeof TakeOverSequence - 1);
    saved.taken.store(true);
    saved.resized.store(true);
  }
  errno = savedErrno;
}

void OnFatalSignal(int number) {
  RestoreNow();
  // Die of the signal as if nothing had caught it.
  ::signal(number, SIG_DFL);
  ::raise(number);
}

void OnResize(int) { saved.resized.store(true); }

void InstallHandlers() {
  if (saved.handlersInstalled) return;
  saved.handlersInstalled = true;
  std::atexit(RestoreAtExit);
  // A sanitizer's report ends the process without atexit or a signal.
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(RestoreAtExit);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < FatalSignals.size(); ++i) {
    ::sigaction(FatalSignals[i], nullptr, &saved.previous[i]);
    // A signal ignored from the start (nohup, trap '') stays ignored.
    if (saved.previous[i].sa_handler == SIG_IGN) continue;
    ::sigaction(FatalSignals[i], &action, nullptr);
  }
  struct sigaction resize {};
  resize.sa_handler = OnResize;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &resize, nullptr);
  CatchStop();
}

}  // namespace

bool Tty::TakeOver(std::string& error) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "the terminal front end needs standard input and output on a terminal";
    return false;
  }
  if (::tcgetattr(STDIN_FILENO, &saved.modes) != 0) {
    error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  InstallHandlers();
  saved.stalled.store(false);
  termios raw = saved.modes;
  // Every key reaches the PC but Ctrl+Z, which stops the process as in any
  // program in a shell: no echo, no line editing, Ctrl+C and Ctrl+\ no
  // signals, no flow control, no CR/NL translation.
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cflag |= CS8;
  // Reads return at once with what has arrived.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  saved.raw = raw;
  saved.taken.store(true);
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) {
    saved.taken.store(false);
    error = std::string("cannot put the terminal in raw mode: ") + std::strerror(errno);
    return false;
  }
  WriteAll(TakeOverSequence, sizeof TakeOverSequence - 1);
  return true;
}

void Tty::Restore() { RestoreNow(); }

TerminalSize Tty::Size() const {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return TerminalSize{};
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

bool Tty::Resized() { return saved.resized.exchange(false); }

std::string Tty::ReadAvailable() {
  std::string input;
  char buffer[256];
  while (true) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    input.append(buffer, static_cast<size_t>(got));
    if (static_cast<size_t>(got) < sizeof buffer) break;
  }
  return input;
}

void Tty::Write(const std::string& text) {
  if (!saved.stalled.load()) WriteAll(text.data(), text.size());
}

}  // namespace host
