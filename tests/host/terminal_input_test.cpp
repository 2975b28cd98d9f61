// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's key decoder on input no terminal sends: runs of digits
// far beyond any parameter stop growing, and what follows decodes as usual.
#include <gtest/gtest.h>

#include "host/terminal/input_decoder.h"

namespace host {
namespace {

TEST(TerminalInput, AnOldStyleMouseReportBelowTheFirstCellIsAtTheEdge) {
  // ESC [ M, then the button, column and row bytes, each 32 more than its
  // value: bytes below 32 would be cells before the first.
  InputDecoder decoder;
  std::vector<TerminalInput> inputs;
  decoder.Feed(std::string("\x1b[M !\x05", 6), inputs);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].kind, TerminalInput::Mouse);
  EXPECT_EQ(inputs[0].column, 1);
  EXPECT_EQ(inputs[0].row, 0);
}

TEST(TerminalInput, HugeParametersAndCoordinatesStopGrowing) {
  struct Case {
    std::string bytes;
    bool mouse;  // the first input is a mouse report at the largest cell
  };
  const std::string digits(40, '9');
  const Case cases[] = {
      {"\x1b[99999999999~", false},
      {"\x1b[" + digits + ";" + digits + "A", false},
      {"\x1b[<0;99999999999;99999999999M", true},
      // Longer than any sequence: dropped.
      {"\x1b[<" + digits + ";" + digits + ";" + digits + "m", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    InputDecoder decoder;
    std::vector<TerminalInput> inputs;
    decoder.Feed(c.bytes + "a", inputs);
    decoder.Flush(inputs);
    ASSERT_FALSE(inputs.empty());
    if (c.mouse) {
      EXPECT_EQ(inputs.front().kind, TerminalInput::Mouse);
      EXPECT_EQ(inputs.front().column, 65535);
      EXPECT_EQ(inputs.front().row, 65535);
    }
    // The key after the sequence comes through as itself.
    EXPECT_EQ(inputs.back().kind, TerminalInput::Key);
    EXPECT_EQ(inputs.back().key.key, *ScanCodeOf("a"));
  }
}

}  // namespace
}  // namespace host
