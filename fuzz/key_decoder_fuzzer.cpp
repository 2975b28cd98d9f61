// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's key decoder on any bytes, fed in pieces as reads bring
// them: no undefined behaviour, the mouse always on a cell a terminal can
// have, nothing left over once input has paused.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/checks.h"
#include "host/terminal/input_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte sets how the rest is cut into reads.
  const size_t piece = data[0] % 16 + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  host::InputDecoder decoder;
  std::vector<host::TerminalInput> inputs;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    decoder.Feed(bytes.substr(at, piece), inputs);
    // Every other read is followed by a pause.
    if ((at / piece) % 2 == 1) decoder.Flush(inputs);
  }
  decoder.Flush(inputs);
  fuzz::Require(!decoder.Pending(), "a pause leaves nothing pending");
  for (const host::TerminalInput& input : inputs) {
    if (input.kind != host::TerminalInput::Mouse) continue;
    fuzz::Require(
        input.column >= 0 && input.column <= 65535 && input.row >= 0 && input.row <= 65535,
        "the mouse on a cell a terminal can have");
  }
  return 0;
}
