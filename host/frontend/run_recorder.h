// SPDX-License-Identifier: GPL-2.0-or-later
// Writes down what a person does in an interactive run as a script that
// --script replays to the same screens and tones: keys, stick positions and
// buttons, each at the virtual millisecond at which it reached the PC.
#pragma once

#include <memory>
#include <string>

#include "host/frontend/frontend.h"

namespace host {

class RunRecorder {
 public:
  // Input enters the PC only at whole virtual milliseconds of the run, so
  // that a replay sets it at the same virtual times.  Call at each look
  // before the input is taken.
  void Look(const emu::Machine& machine);
  // A key as the front end passed it to the PC.
  void Key(const std::string& name, bool down);
  // The same by its make code; codes without a name are left out.
  void KeyCode(uint8_t scanCode, bool down);
  // What the front end did to the game port since the last look.
  void Sticks(const emu::GamePort& port);
  const std::string& Script() const { return script_; }

 private:
  struct StickState {
    bool plugged = false;
    int64_t x = 0;
    int64_t y = 0;
    bool buttons[2] = {false, false};
  };
  void Line(const std::string& action);

  bool started_ = false;
  bool sticksWritten_ = false;
  emu::TimeNs startNs_ = 0;
  uint64_t atMs_ = 0;
  StickState sticks_[2];
  std::string script_;
};

// A front end that records, through recorder, what the person does in it.
std::unique_ptr<FrontEnd> MakeRecordingFrontEnd(std::unique_ptr<FrontEnd> frontEnd,
                                                RunRecorder& recorder);

}  // namespace host
