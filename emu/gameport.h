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
// write, so no per-axis timer exists.  What the port answers is held steady
// (emu/port_decoder.h) step by step, line drop by line drop: a poll loop
// costs a comparison per read.  Reads come at non-decreasing times.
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
  // Bits 4-7 high: no button pressed.
  static constexpr uint8_t ButtonsReleased = 0xF0;

  GamePort();
  GamePort(const GamePort&) = delete;
  GamePort& operator=(const GamePort&) = delete;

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
  int64_t AxisDurationNs(Stick stick, int axis) const { return positionNs_[LineOf(stick, axis)]; }
  bool ButtonDown(Stick stick, int button) const { return buttonDown_[LineOf(stick, button)]; }
  // button: 0 or 1 of that stick.
  void SetButton(Stick stick, int button, bool down);
  // Whether the port has been read with the button pressed since it went
  // down: a host holds a short press until the program has seen it.
  bool PressSeen(Stick stick, int button) const {
    return ((pressSeenLines_ >> LineOf(stick, button)) & 1) != 0;
  }
  void SetPortState(PortState state) {
    portState_ = state;
    steady_->Drop();
  }

  uint8_t Read(TimeNs nowNs) const {
    if (steady_->HeldAt(nowNs)) [[likely]]
      return steady_->Value();
    return ReadLines(nowNs);
  }
  // Fire and Read hold what the port answers from then on, up to its last
  // line drop; every other change drops it.
  void Fire(TimeNs nowNs);

  void DeclarePorts(PortDecoder& ports) {
    ports.Declare(GamePortAddress, ReadsAndWrites, *this);
    steady_ = &ports.DeclareSteady(GamePortAddress, *this);
  }
  uint8_t ReadPort(uint16_t, TimeNs nowNs) override { return Read(nowNs); }
  void WritePort(uint16_t, uint8_t, TimeNs nowNs) override { Fire(nowNs); }

  // When the one-shots were last fired: the program has seen the sticks'
  // positions as they stood then.
  TimeNs FiredAtNs() const { return firedAtNs_; }
  // The durations taken at the last firing write, for tests.
  int64_t RunningDurationNs(int line) const { return runningNs_[line]; }

 private:
  // When the lines drop after a firing write, in time order: each step
  // names the lines still high after it.  Lines that drop together make one
  // step; a line whose one-shot is not positive never reads high.
  struct Drops {
    struct Step {
      int64_t afterNs;
      uint8_t stillHigh;
    };
    uint8_t highAtFiring = 0;
    int count = 0;
    std::array<Step, AxisCount> steps{};
  };
  static Drops DropsOf(const std::array<int64_t, AxisCount>& durationsNs);

  // Axes and buttons alike: line 0 is stick A's first, 3 stick B's second,
  // in port-bit order.
  static int LineOf(Stick stick, int axisOrButton) {
    return static_cast<int>(stick) * 2 + axisOrButton;
  }
  void UpdateLines();
  // The port's lines at nowNs.
  uint8_t LinesAt(TimeNs nowNs) const;
  // Holds what the port answers from nowNs on, up to its last line drop:
  // drops are those of runningNs_.
  void HoldFrom(TimeNs nowNs, const Drops& drops) const;
  // Button lines read 0 while pressed: the pressed ones, bit 0 for A1.
  static uint8_t PressedLines(uint8_t value) { return static_cast<uint8_t>((~value >> 4) & 0x0F); }
  // Reads the lines at nowNs and holds what the port answers from then on.
  uint8_t ReadLines(TimeNs nowNs) const;

  PortState portState_ = PortState::Present;
  std::array<int64_t, AxisCount> positionNs_{};  // lines in port-bit order
  std::array<int64_t, AxisCount> runningNs_{};   // taken at the firing write
  Drops positionDrops_;                          // of positionNs_
  std::array<bool, 2> plugged_{true, true};
  std::array<bool, ButtonCount> buttonDown_{};  // in port-bit order
  TimeNs firedAtNs_ = 0;
  uint8_t buttonLines_ = ButtonsReleased;
  uint8_t unpluggedLines_ = 0;
  // Where the port's answer is held: on the bus once declared to it.
  SteadyAnswer ownSteady_;
  SteadyAnswer* steady_ = &ownSteady_;
  // Buttons (bit 0: A1 ... bit 3: B2) read pressed since they went down.
  // Every change of a button drops the held answer, and the next read
  // marks them.
  mutable uint8_t pressSeenLines_ = 0;
};

}  // namespace emu
