// SPDX-License-Identifier: GPL-2.0-or-later
// A private X server (Xvfb) for the window front end's tests, started once
// for the test program and named in DISPLAY.
#pragma once

#include <sys/types.h>

#include <string>

namespace harness {

// An Xvfb of its own on a free display, ended when destroyed: for a test
// that ends the server itself.
class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // The display name (":N"), or "" with the reason in Why(): Failed() is
  // false when Xvfb is not installed, true when it did not start.
  const std::string& Display() const { return display_; }
  const std::string& Why() const { return why_; }
  bool Failed() const { return failed_; }
  // Ends the server by signal and waits for it.
  void Kill(int signal);

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string why_;
  bool failed_ = false;
};

// Starts Xvfb on a free display the first time it is called and sets
// DISPLAY to it.  Returns the display name, or "" with the reason in why:
// failed is false when Xvfb is not installed, true when it did not start.
std::string PrivateDisplay(std::string& why, bool& failed);

// Whether a program (xdotool, setxkbmap) is on the PATH.
bool Installed(const char* program);
// Runs a shell command, its errors hidden; its exit status as system() gives it.
int Shell(const std::string& command);

}  // namespace harness
