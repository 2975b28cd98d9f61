// The speaker's log: one line per change, "MICROSECONDS on HZ" when it
// starts sounding or its frequency is set while it sounds, "MICROSECONDS off"
// when it stops.  Kept in memory and written whole at the end of a run.
#pragma once

#include <cstdint>
#include <string>

#include "emu/machine.h"

namespace host {

class ToneLog {
 public:
  // Records every speaker change of the machine from now on.
  void Attach(emu::Machine& machine);
  void Record(emu::TimeNs atNs, bool on, uint32_t hz);
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace host
