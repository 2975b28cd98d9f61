// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/dosbox/dosbox_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace harness {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int StartAttempts = 4;
constexpr auto WindowWait = 10s;
constexpr auto CaptureWait = 10s;
constexpr auto CaptureRepeat = 1500ms;
constexpr const char* CapturesFolder = "captures";
constexpr const char* ExitCodeFile = "EXITCODE.TXT";
constexpr const char* CursorShapeFile = "CURSOR.TXT";
constexpr const char* DosboxLog = "dosbox.log";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts a program with its output in log (or nowhere); -1 when it cannot.
pid_t Spawn(const std::vector<std::string>& arguments, const fs::path& log, int keepFd = -1) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int out = log.empty() ? ::open("/dev/null", O_WRONLY)
                              : ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
  }
  // A process group of its own, so that it can be ended with its children;
  // and ended with the test should the test be killed.
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  for (int fd = 3; fd < 256; ++fd) {
    if (fd != keepFd) ::close(fd);
  }
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

void End(int& pid) {
  if (pid <= 0) return;
  ::kill(-pid, SIGTERM);
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(20ms);
  }
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

bool Exited(int pid) { return ::waitpid(pid, nullptr, WNOHANG) == pid; }

// Runs a command to its end (at most a few seconds); its standard output.
std::string Output(const std::vector<std::string>& arguments) {
  int fds[2];
  if (::pipe(fds) != 0) return "";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string out;
  char buffer[256];
  ssize_t n = 0;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  return out;
}

// Xvfb on a display of its own, which it names once it takes clients.
bool StartXvfb(int& pid, std::string& display, std::string& error) {
  int fds[2];
  if (::pipe(fds) != 0) {
    error = "no pipe for Xvfb";
    return false;
  }
  pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
               "-nolisten", "tcp"},
              "", fds[1]);
  ::close(fds[1]);
  std::string number;
  char c = 0;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (pid < 0 || number.empty()) {
    error = "Xvfb did not start";
    return false;
  }
  display = ":" + number;
  return true;
}

std::string Config(const DosboxSetup& setup, const fs::path& drive) {
  std::ostringstream conf;
  conf << "[sdl]\nusescancodes=false\nmapperfile=" << setup.mapperFile.string() << "\n"
       << "[dosbox]\nmachine=" << setup.machine
       << "\ncaptures=" << (drive / CapturesFolder).string() << "\n"
       << "[render]\nframeskip=0\n"
       // The counts a stick gives depend on the emulated speed: a fixed one.
       << "[cpu]\ncore=normal\ncycles=fixed 3000\n"
       << "[joystick]\njoysticktype=" << setup.joystickType << "\n"
       << "[mixer]\nnosound=true\n"
       << "[autoexec]\nmount c " << drive.string() << "\nc:\nRUN.BAT\n";
  return conf.str();
}

// The start-up screen of the emulated PC: its mode (after CLS, which sets
// its own) and cursor shape, the command on row 1, the cursor below it.
// Then the command, its exit code (IF ERRORLEVEL n holds for n and above),
// the cursor shape it left, a wait for a key, and the end of DOSBox.
std::string Batch(const DosboxSetup& setup) {
  std::ostringstream bat;
  bat << "@echo off\r\ncls\r\nSTARTUP";
  if (setup.startMode >= 0) bat << " " << std::hex << setup.startMode << std::dec;
  bat << "\r\n";
  bat << "SHOWCMD " << setup.command << "\r\n" << setup.command << "\r\n";
  for (int code = 255; code >= 0; --code) {
    bat << "if errorlevel " << code << " goto code" << code << "\r\n";
  }
  for (int code = 255; code >= 0; --code) {
    bat << ":code" << code << "\r\necho " << code << " >" << ExitCodeFile << "\r\ngoto wait\r\n";
  }
  bat << ":wait\r\nCURSHAPE >" << CursorShapeFile << "\r\nWAITKEY\r\nexit\r\n";
  return bat.str();
}

}  // namespace

std::unique_ptr<Dosbox> Dosbox::Start(const DosboxSetup& setup, const fs::path& folder,
                                      std::string& error) {
  std::unique_ptr<Dosbox> dosbox(new Dosbox());
  dosbox->folder_ = folder;
  fs::remove_all(folder);
  fs::create_directories(folder / CapturesFolder);
  for (const fs::path& file : setup.files) {
    fs::copy_file(file, folder / file.filename(), fs::copy_options::overwrite_existing);
  }
  std::ofstream(folder / "dosbox.conf") << Config(setup, folder);
  std::ofstream(folder / "RUN.BAT", std::ios::binary) << Batch(setup);
  // Without this SDL falls back to drawing into a terminal when it cannot
  // open the display, and no window ever appears.
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  std::string errors;
  for (int attempt = 1; attempt <= StartAttempts; ++attempt) {
    // A display that DOSBox could not open is not tried again: a fresh X
    // server, a moment later.
    if (attempt > 1) std::this_thread::sleep_for(attempt * 300ms);
    End(dosbox->xvfbPid_);
    if (!StartXvfb(dosbox->xvfbPid_, dosbox->display_, error)) {
      errors += "\n  attempt " + std::to_string(attempt) + ": " + error;
      continue;
    }
    ::setenv("DISPLAY", dosbox->display_.c_str(), 1);
    if (dosbox->Launch(setup, error)) {
      if (attempt > 1) {
        std::fprintf(stderr, "DOSBox started at attempt %d:%s\n", attempt, errors.c_str());
      }
      return dosbox;
    }
    errors += "\n  attempt " + std::to_string(attempt) + " on " + dosbox->display_ + ": " + error;
  }
  error = "DOSBox did not start:" + errors;
  return nullptr;
}

bool Dosbox::Launch(const DosboxSetup&, std::string& error) {
  End(dosboxPid_);
  const fs::path log = folder_ / DosboxLog;
  dosboxPid_ = Spawn({"dosbox", "-conf", (folder_ / "dosbox.conf").string()}, log);
  if (dosboxPid_ < 0) {
    error = "cannot start dosbox";
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + WindowWait;
  while (std::chrono::steady_clock::now() < deadline) {
    if (Exited(dosboxPid_)) {
      dosboxPid_ = -1;
      const std::string text = ReadText(log);
      error = text.find("X11 display") != std::string::npos ? "DOSBox could not open the X display"
                                                            : "DOSBox ended at start-up:\n" + text;
      return false;
    }
    std::string windows = Output({"xdotool", "search", "--class", "dosbox"});
    if (const size_t end = windows.find('\n'); end != std::string::npos && end > 0) {
      window_ = windows.substr(0, end);
      return true;
    }
    std::this_thread::sleep_for(100ms);
  }
  error = "no DOSBox window appeared";
  return false;
}

Dosbox::~Dosbox() {
  End(dosboxPid_);
  End(xvfbPid_);
}

void Dosbox::Xdotool(const std::vector<std::string>& arguments) {
  // A mode change resizes the window; focusing it first every time makes
  // sure the keys reach it.
  Output({"timeout", "5", "xdotool", "windowfocus", window_});
  std::vector<std::string> command{"timeout", "5", "xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  Output(command);
}

void Dosbox::Key(const std::string& key) { Xdotool({"key", "--window", window_, key}); }
void Dosbox::Down(const std::string& key) { Xdotool({"keydown", "--window", window_, key}); }
void Dosbox::Up(const std::string& key) { Xdotool({"keyup", "--window", window_, key}); }

void Dosbox::Press(const std::string& key, int ms) {
  Down(key);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  Up(key);
}

fs::path Dosbox::Capture() {
  const fs::path folder = folder_ / CapturesFolder;
  auto count = [&] {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
    return n;
  };
  // A key sent while DOSBox is still setting up its window is lost: the
  // key goes again when no capture came.  A key sent again that was only
  // late makes a capture of its own, which must not stand for a later one.
  for (int i = 0; i < 40 && count() < presses_; ++i) std::this_thread::sleep_for(50ms);
  presses_ = count();
  const int before = presses_;
  const auto deadline = std::chrono::steady_clock::now() + CaptureWait;
  auto pressAgain = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::chrono::steady_clock::now() >= pressAgain && count() == before) {
      Key("ctrl+F5");
      ++presses_;
      pressAgain = std::chrono::steady_clock::now() + CaptureRepeat;
    }
    if (count() > before) {
      fs::path newest;
      for (const auto& entry : fs::directory_iterator(folder)) {
        if (newest.empty() || entry.path().filename() > newest.filename()) newest = entry.path();
      }
      // DOSBox writes the file in one go; wait for its end chunk.
      const std::string bytes = ReadText(newest);
      if (bytes.size() > 12 && bytes.find("IEND") != std::string::npos) {
        return newest;
      }
    }
    std::this_thread::sleep_for(50ms);
  }
  return {};
}

int Dosbox::ExitCode(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const fs::path path = folder_ / ExitCodeFile;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = ReadText(path);
    if (!text.empty() && text.find('\n') != std::string::npos) return std::atoi(text.c_str());
    std::this_thread::sleep_for(100ms);
  }
  return -1;
}

CursorShape Dosbox::CursorShapeLeft(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const fs::path path = folder_ / CursorShapeFile;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = ReadText(path);
    if (text.find('\n') != std::string::npos) {
      CursorShape shape;
      std::istringstream(text) >> shape.start >> shape.end;
      return shape;
    }
    std::this_thread::sleep_for(100ms);
  }
  return {};
}

void Dosbox::Quit() {
  Key("space");
  for (int i = 0; i < 100 && dosboxPid_ > 0; ++i) {
    if (Exited(dosboxPid_)) dosboxPid_ = -1;
    std::this_thread::sleep_for(50ms);
  }
}

}  // namespace harness
