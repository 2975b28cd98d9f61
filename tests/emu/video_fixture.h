// SPDX-License-Identifier: GPL-2.0-or-later
// A machine whose video BIOS a test calls as a program's INT 10h would.
#pragma once

#include <cstdint>

#include "emu/machine.h"
#include "pc/pc.h"

namespace harness {

constexpr uint8_t VideoVector = 0x10;

class VideoBiosPc {
 public:
  explicit VideoBiosPc(const char* name) : machine(*emu::FindMachineModel(name)) {}

  pc::Registers Int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Registers r{};
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    machine.CallVector(VideoVector, r);
    return r;
  }
  void PlaceCursor(int row, int column) {
    Int10(0x0200, 0, 0, pc::MakeWord(static_cast<uint8_t>(row), static_cast<uint8_t>(column)));
  }

  emu::Machine machine;
};

}  // namespace harness
