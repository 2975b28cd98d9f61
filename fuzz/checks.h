// SPDX-License-Identifier: GPL-2.0-or-later
// What every fuzz target checks of what it gets back: a broken promise stops
// the fuzzer with the input that broke it, as a crash would.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

inline void Require(bool holds, const char* promise, std::string_view detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s: %.*s\n", promise, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

// One line a terminal shows as it is: no line break, no control byte that
// could move the cursor or change the terminal.
inline bool IsOneSafeLine(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// "NAME:LINE: message", LINE a positive decimal number.
inline bool NamesFileAndLine(std::string_view error, std::string_view file) {
  if (!error.starts_with(file) || error.size() <= file.size() + 1 || error[file.size()] != ':') {
    return false;
  }
  size_t at = file.size() + 1;
  const size_t digits = at;
  while (at < error.size() && error[at] >= '0' && error[at] <= '9') ++at;
  return at > digits && error[digits] != '0' && error.substr(at).starts_with(": ");
}

}  // namespace fuzz
