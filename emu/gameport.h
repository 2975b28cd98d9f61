// SPDX-License-Identifier: GPL-2.0-or-later
// The game control adapter at I/O port 0x201.
//
// Each joystick axis is a potentiometer (0 to 100 kOhm) that charges a
// capacitor behind a one-shot.  Any write to the port fires all four one-shots
// at once; each axis line then reads 1 until its one-shot runs out:
//
//     t = 24.2 us + 0.011 us/Ohm x R        (24.2 us to 1124.2 us)
//
//   port 0x201, read:  bit 0  joystick A, X axis line (1 while timing)
//                      bit 1  joystick A, Y axis line
//                      bit 2  joystick B, X axis line
//                      bit 3  joystick B, Y axis line
//                      bit 4  joystick A, button 1 (0 while pressed)
//                      bit 5  joystick A, button 2
//                      bit 6  joystick B, button 1
//                      bit 7  joystick B, button 2
//   port 0x201, write: any value fires the four one-shots
//
// A stick that is not plugged in never discharges: its lines read 1 for ever
// and its buttons read released.  Without any adapter the bus floats and every
// read gives 0xFF; a faulty adapter can also read 0x00.
//
// The line state is derived at read time from the time since the firing
// write, so no per-axis timer exists.  The value read is kept together with
// the time of the next line change: a poll loop between two changes costs a
// comparison per read.  Reads come at non-decreasing times.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "emu/port_decoder.h"
#include "emu/time.h"

namespace emu {

constexpr uint16_t GamePortAddress = 0x201;

enum class Stick : uint8_t { A = 0, B = 1 };

enum class PortState : uint8_t {
  Present,  // the adapter answers
  Absent,   // nothing answers: reads 0xFF
  Zeros,    // reads 0x00
};

// One-shot lengths of a real stick, end to end.
constexpr TimeNs StickMinimumNs = 24200;
constexpr TimeNs StickTravelNs = 1100000;

class GamePort final : public PortDevice {
 public:
  static constexpr int AxisCount = 4;
  static constexpr int ButtonCount = 4;
  static constexpr uint8_t AllZeros = 0x00;

  GamePort();

  // The one-shot length of an axis at the stick's current position.  It may
  // be below zero: such a line reads low on the very first poll.
  void SetAxisDuration(Stick stick, int axis, int64_t durationNs);
  // A position given in polls of PollCostNs each: the line reads high on
  // polls 1 to X - 1 of a back-to-back loop after the firing write.
  void SetAxisPolls(Stick stick, int axis, uint32_t polls, TimeNs pollCostNs);
  // A position as a fraction of a real stick's travel (0.0 to 1.0 or more).
  void SetAxisFraction(Stick stick, int axis, double fraction);
  void SetPlugged(Stick stick, bool plugged);
  bool Plugged(Stick stick) const { return plugged_[static_cast<int>(stick)]; }
  // Where a stick stands now, as set above (for writing a run down).
  int64_t AxisDurationNs(Stick stick, int axis) const {
    return positionNs_[static_cast<int>(stick) * 2 + axis];
  }
  bool ButtonDown(Stick stick, int button) const {
    return buttonDown_[static_cast<int>(stick) * 2 + button];
  }
  // button: 0 or 1 of that stick.
  void SetButton(Stick stick, int button, bool down);
  // Whether the port has been read with the button pressed since it went
  // down: a host holds a short press until the program has seen it.
  bool PressSeen(Stick stick, int button) const {
    return ((pressSeenLines_ >> (static_cast<int>(stick) * 2 + button)) & 1) != 0;
  }
  void SetPortState(PortState state) {
    portState_ = state;
    Invalidate();
  }

  uint8_t Read(TimeNs nowNs) const {
    if (nowNs < readValidUntilNs_) [[likely]]
      return readValue_;
    return Refresh(nowNs);
  }

  // The machine's fast path.  While the port keeps a value (Kept() up to
  // 0xFF, above it when none), every read before KeptUntilNs gives it; the
  // machine makes that time a deadline of its clock, so a read in time is
  // the kept value with nothing else to look at.  Fire and Read may start
  // keeping a value, or a new one; any other change drops it.
  uint16_t Kept() const { return kept_; }
  bool Keeps() const { return kept_ <= 0xFF; }
  TimeNs KeptUntilNs() const { return readValidUntilNs_; }
  void DropKept() { Invalidate(); }

  void Fire(TimeNs nowNs);

  void DeclarePorts(PortDecoder& ports) { ports.Declare(GamePortAddress, ReadsAndWrites, *this); }
  uint8_t ReadPort(uint16_t, TimeNs nowNs) override { return Read(nowNs); }
  void WritePort(uint16_t, uint8_t, TimeNs nowNs) override { Fire(nowNs); }

  // When the one-shots were last fired: the program has seen the sticks'
  // positions as they stood then.
  TimeNs FiredAtNs() const { return firedAtNs_; }
  // The durations taken at the last firing write, for tests.
  int64_t RunningDurationNs(int line) const { return runningNs_[line]; }

 private:
  void UpdateLines();
  // The port's lines at nowNs, and when they next change.
  uint8_t LinesAt(TimeNs nowNs, TimeNs& changeNs) const;
  // Button lines read 0 while pressed: the pressed ones, bit 0 for A1.
  static uint8_t PressedLines(uint8_t value) { return static_cast<uint8_t>((~value >> 4) & 0x0F); }
  // The value read from nowNs on, and until when it holds.
  uint8_t Refresh(TimeNs nowNs) const;
  void Keep(uint8_t value, TimeNs validUntilNs) const {
    readValue_ = value;
    readValidUntilNs_ = validUntilNs;
    kept_ = value;
  }
  void Invalidate() {
    readValidUntilNs_ = 0;
    kept_ = NoKeptValue;
  }

  PortState portState_ = PortState::Present;
  std::array<int64_t, AxisCount> positionNs_{};  // lines in port-bit order
  std::array<int64_t, AxisCount> runningNs_{};   // taken at the firing write
  std::array<bool, 2> plugged_{true, true};
  std::array<bool, ButtonCount> buttonDown_{};  // in port-bit order
  TimeNs firedAtNs_ = 0;
  uint8_t buttonLines_ = 0xF0;
  uint8_t unpluggedLines_ = 0;
  mutable TimeNs readValidUntilNs_ = 0;
  mutable uint8_t readValue_ = 0;
  static constexpr uint16_t NoKeptValue = 0x100;
  mutable uint16_t kept_ = NoKeptValue;
  // Buttons (bit 0: A1 ... bit 3: B2) read pressed since they went down.
  // Every change of a button refreshes the next read, which marks them.
  mutable uint8_t pressSeenLines_ = 0;
};

}  // namespace emu
