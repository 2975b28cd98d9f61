// SPDX-License-Identifier: GPL-2.0-or-later
// Labels through the BIOS character service and a scrolled window.
#include "bios_calls.h"
#include "pc/pc.h"
#include "test_programs.h"

namespace {

constexpr uint8_t LabelAttribute = 0x1E;
constexpr uint8_t LineAttribute = 0x07;
constexpr uint8_t ScrolledInAttribute = 0x70;
constexpr uint8_t WindowTop = 5;
constexpr uint8_t WindowBottom = 9;
constexpr uint8_t WindowRight = 79;

}  // namespace

void LabelsMain() {
  WriteLabel(3, 10, "FIRST", LabelAttribute);
  char line[7] = {'L', 'I', 'N', 'E', ' ', '0', '\0'};
  for (uint8_t row = WindowTop; row <= WindowBottom; row = static_cast<uint8_t>(row + 1)) {
    // A single digit is enough because the window ends at row 9.
    line[5] = static_cast<char>('0' + row);
    WriteLabel(row, 0, line, LineAttribute);
  }
  ScrollUp(WindowTop, 0, WindowBottom, WindowRight, 1, ScrolledInAttribute);
  pc::Exit(0);
}
