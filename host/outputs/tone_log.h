// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's log: one line per change, "MICROSECONDS on HZ" when it
// starts sounding or its frequency is set while it sounds, "MICROSECONDS off"
// when it stops.  Streamed to its output as it grows (a little is held back
// between writes), so a long run takes no more memory than a short one.
#pragma once

#include <cstdint>
#include <string>

#include "emu/machine.h"
#include "host/outputs/atomic_file.h"

namespace host {

// One change of the speaker.
struct ToneChange {
  emu::TimeNs atNs;
  bool on;
  uint32_t hz;
};

class ToneLog {
 public:
  // Sends the log to path from now on; false with a one-line error.
  bool StreamTo(const std::string& path, std::string& error);
  // While a front end draws on the terminal that the log's output shows
  // on, the log is held back and written at Finish.
  void HoldWhileTerminalCovered(bool covered) { holding_ = covered && output_.IsTerminal(); }
  void Record(emu::TimeNs atNs, bool on, uint32_t hz);
  // Lines not yet streamed: the whole log when it is not streamed.
  const std::string& Text() const { return text_; }
  // Writes what is held back and puts the output in place; false with the
  // first error the log met.
  bool Finish(std::string& error);

 private:
  void Flush();

  std::string text_;
  OutputFile output_;
  bool streaming_ = false;
  bool holding_ = false;
  std::string error_;
};

}  // namespace host
