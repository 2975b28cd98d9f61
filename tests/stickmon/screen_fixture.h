// SPDX-License-Identifier: GPL-2.0-or-later
// The monitor, or a few of its services, run in-process on the harness, and
// rows of text to compare its screen with.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "emu/bios_data.h"
#include "emu/machine.h"
#include "host/outputs/screen_text.h"
#include "tests/support/program_pc.h"

namespace harness {

constexpr int Columns = 80;
constexpr int Rows = 25;

// The monitor on the harness, with live reads of the screen as it counts.
class TestPc : public harness::ProgramPc {
 public:
  explicit TestPc(std::string_view machineName = "vga", int startMode = -1)
      : ProgramPc("stickmon", machineName, startMode) {}

  emu::ProgramEnd Run(void (*entry)(), emu::TimeNs limitNs = emu::NeverNs) {
    return ProgramPc::Run(entry, limitNs);
  }

  // A 1-based row as 80 characters; graphics cells read back by the font.
  std::string Row(int row) const {
    return host::ReadScreenText(machine.Video()).rows.at(static_cast<size_t>(row - 1));
  }
  // 1-based, as the monitor counts.
  int CursorRow() const { return machine.Video().CursorRow() + 1; }
  int CursorColumn() const { return machine.Video().CursorColumn() + 1; }
  bool KeyBufferEmpty() const {
    return machine.PeekWord(emu::bda::Segment, emu::bda::BufferHead) ==
           machine.PeekWord(emu::bda::Segment, emu::bda::BufferTail);
  }
};

// text at a 1-based column of an otherwise blank row of the given width.
inline std::string RowWith(std::initializer_list<std::pair<int, std::string>> items,
                           int width = Columns) {
  std::string row(static_cast<size_t>(width), ' ');
  for (const auto& [column, text] : items)
    row.replace(static_cast<size_t>(column - 1), text.size(), text);
  return row;
}

inline const std::string BlankRow(Columns, ' ');

}  // namespace harness
