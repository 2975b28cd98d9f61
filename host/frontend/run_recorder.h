// SPDX-License-Identifier: GPL-2.0-or-later
// Writes down what a person does in an interactive run as a script that
// --script replays to the same screens and tones: keys, stick positions and
// buttons, each at the virtual millisecond at which it reached the PC.
//
// A stick's motion is written only as far as the program could see it: of
// the positions a stick took between two firing writes of the game port,
// the last, at the time it was taken.  A record never grows past the bound
// it is given (what --script reads): at the line that would pass it, the
// recording ends with a comment saying so, and the run goes on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/frontend/frontend.h"

namespace host {

class RunRecorder {
 public:
  explicit RunRecorder(size_t limitBytes = SIZE_MAX) : limitBytes_(limitBytes) {}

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
  // The record: what was written, and the positions still to be.
  std::string Script() const;
  // The virtual millisecond at which the record reached its bound.
  std::optional<uint64_t> StoppedAtMs() const { return stoppedAtMs_; }

 private:
  struct StickState {
    bool plugged = false;
    int64_t x = 0;
    int64_t y = 0;
    bool buttons[2] = {false, false};
  };
  // A stick's position not yet written: no firing write has shown it yet.
  struct PendingPosition {
    bool waiting = false;
    uint64_t atMs = 0;
    int64_t x = 0;
    int64_t y = 0;
  };
  // Writes an action at the current look, after the positions waiting.
  void Line(const std::string& action);
  void WritePending();
  std::array<int, 2> PendingOrder() const;
  // Room kept below the bound for the closing comment and the positions
  // still waiting.
  static constexpr size_t ReservedBytes = 512;
  void Append(uint64_t atMs, const std::string& action);
  std::string PositionLine(int slot, int64_t x, int64_t y) const;

  size_t limitBytes_;
  bool started_ = false;
  bool sticksWritten_ = false;
  emu::TimeNs startNs_ = 0;
  uint64_t atMs_ = 0;
  emu::TimeNs firedAtNs_ = 0;
  // The sticks as the record has them so far, and as they stand now.
  StickState written_[2];
  StickState sticks_[2];
  PendingPosition pending_[2];
  std::string script_;
  std::optional<uint64_t> stoppedAtMs_;
};

// A front end that records, through recorder, what the person does in it.
std::unique_ptr<FrontEnd> MakeRecordingFrontEnd(std::unique_ptr<FrontEnd> frontEnd,
                                                RunRecorder& recorder);

}  // namespace host
