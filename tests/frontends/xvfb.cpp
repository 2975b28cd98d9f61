// SPDX-License-Identifier: GPL-2.0-or-later
#include "xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace harness {

namespace {

struct Server {
  pid_t pid = -1;
  std::string display;
  std::string why;
  bool failed = false;
  ~Server() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
};

Server Start() {
  Server server;
  int fds[2];
  if (::pipe(fds) != 0) {
    server.why = "no pipe";
    return server;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    // -noreset: a server that resets when its last client leaves refuses
    // the next window opened while it does, as a test opening one after
    // another would.
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    server.why = "cannot fork";
    return server;
  }
  // Xvfb writes its display number once it accepts clients.
  std::string number;
  char c = 0;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (number.empty()) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    server.failed = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    server.why = server.failed ? "Xvfb did not start" : "Xvfb is not installed";
    return server;
  }
  server.pid = pid;
  server.display = ":" + number;
  return server;
}

}  // namespace

std::string PrivateDisplay(std::string& why, bool& failed) {
  static Server server = Start();
  why = server.why;
  failed = server.failed;
  if (!server.display.empty()) ::setenv("DISPLAY", server.display.c_str(), 1);
  return server.display;
}

bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " > /dev/null 2>&1").c_str()) == 0;
}

int Shell(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }

}  // namespace harness
