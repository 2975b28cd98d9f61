// SPDX-License-Identifier: GPL-2.0-or-later
#include "xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace harness {

XServer::XServer() {
  int fds[2];
  if (::pipe(fds) != 0) {
    why_ = "no pipe";
    return;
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
    why_ = "cannot fork";
    return;
  }
  // Xvfb writes its display number once it accepts clients.
  std::string number;
  char c = 0;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (number.empty()) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    failed_ = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    why_ = failed_ ? "Xvfb did not start" : "Xvfb is not installed";
    return;
  }
  pid_ = pid;
  display_ = ":" + number;
}

XServer::~XServer() { Kill(SIGTERM); }

void XServer::Kill(int signal) {
  if (pid_ <= 0) return;
  ::kill(pid_, signal);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string PrivateDisplay(std::string& why, bool& failed) {
  static const XServer server;
  why = server.Why();
  failed = server.Failed();
  if (!server.Display().empty()) ::setenv("DISPLAY", server.Display().c_str(), 1);
  return server.Display();
}

bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " > /dev/null 2>&1").c_str()) == 0;
}

int Shell(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }

}  // namespace harness
