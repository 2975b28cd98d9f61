// A PC for running the monitor, or a few of its services, in-process: the
// machine, its start-up screen, and the screen read back as rows of text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "emu/bios_data.h"
#include "emu/machine.h"
#include "host/run.h"

namespace stickmon_testing {

constexpr int Columns = 80;
constexpr int Rows = 25;

class TestPc {
 public:
  explicit TestPc(std::string_view machineName = "vga", int startMode = -1)
      : machine(*emu::FindMachine(machineName)) {
    const uint8_t mode =
        startMode < 0 ? machine.Spec().defaultStartMode : static_cast<uint8_t>(startMode);
    prepared = host::PrepareStartScreen(machine, mode, 0x07, "stickmon");
  }

  host::RunOutcome Run(void (*entry)(), emu::TimeNs limitNs = emu::NeverNs) {
    return host::RunProgram(machine, entry, limitNs);
  }

  // A 1-based row as 80 characters; graphics cells read back by the font.
  std::string Row(int row) const {
    std::string text;
    const emu::Video& video = machine.Display();
    for (int column = 0; column < video.Mode().columns; ++column) {
      text += static_cast<char>(video.Mode().graphics
                                    ? video.ReadGraphicsCell(row - 1, column).character
                                    : video.TextCharacter(row - 1, column));
    }
    return text;
  }
  // 1-based, as the monitor counts.
  int CursorRow() const { return machine.Display().CursorRow() + 1; }
  int CursorColumn() const { return machine.Display().CursorColumn() + 1; }
  bool KeyBufferEmpty() const {
    return machine.PeekWord(emu::bda::Segment, emu::bda::BufferHead) ==
           machine.PeekWord(emu::bda::Segment, emu::bda::BufferTail);
  }

  emu::Machine machine;
  bool prepared = false;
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

}  // namespace stickmon_testing
