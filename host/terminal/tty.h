// SPDX-License-Identifier: GPL-2.0-or-later
// The controlling terminal taken over by the front end, and given back on
// every way out: normal exit, any exit status, SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGUSR1 and a crash (atexit and signal handlers write the
// restoring sequence and the saved termios with async-signal-safe calls
// only).  A terminal that stops reading is given back as far as it can be
// once a stop comes (stop_signals.h): its modes at once, and the restoring
// sequence in place of what it had not read.
#pragma once

#include <string>

namespace host {

struct TerminalSize {
  int columns = 80;
  int rows = 24;
};

class Tty {
 public:
  // Raw input, the alternate screen, the cursor hidden, mouse reporting on.
  // False with error set when standard input or output is not a terminal.
  bool TakeOver(std::string& error);
  // Gives everything back; safe to call twice.
  void Restore();
  ~Tty() { Restore(); }

  TerminalSize Size() const;
  // True once after the terminal has changed size.
  bool Resized();
  // Reads what has arrived, without waiting.
  std::string ReadAvailable();
  // Writes all of text (retrying short writes); nothing once the terminal
  // has stopped reading in a stopped run.
  void Write(const std::string& text);
};

}  // namespace host
