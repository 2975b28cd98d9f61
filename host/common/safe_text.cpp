// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/safe_text.h"

#include <cstdint>
#include <vector>

namespace host {

namespace {

constexpr std::string_view Ellipsis = "...";

// The length of the UTF-8 sequence at text[at] that a terminal may show as
// it is, or 0: a control character, C1 controls, or bytes that are not UTF-8.
size_t PrintableSequence(std::string_view text, size_t at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  size_t length = 0;
  uint32_t codePoint = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t index = 1; index < length; ++index) {
    const auto next = static_cast<uint8_t>(text[at + index]);
    if ((next & 0xC0u) != 0x80u) return 0;
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  const uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (codePoint < smallest || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  if (codePoint < 0xA0) return 0;  // C1 controls
  return length;
}

}  // namespace

std::string ShownSafely(std::string_view text, size_t maximum) {
  // Characters as shown, each an escape or a whole UTF-8 sequence.
  std::vector<std::string> shown;
  for (size_t at = 0; at < text.size();) {
    const size_t length = PrintableSequence(text, at);
    if (length > 0) {
      shown.emplace_back(text.substr(at, length));
      at += length;
      continue;
    }
    static constexpr char Hex[] = "0123456789ABCDEF";
    const auto byte = static_cast<uint8_t>(text[at++]);
    shown.push_back(std::string{'\\', 'x', Hex[byte >> 4], Hex[byte & 0x0F]});
  }
  std::string result;
  const size_t keep = (maximum - Ellipsis.size()) / 2;
  for (size_t index = 0; index < shown.size(); ++index) {
    if (shown.size() > maximum && index == keep) {
      result += Ellipsis;
      index = shown.size() - keep;
    }
    result += shown[index];
  }
  return result;
}

std::string QuotedSafely(std::string_view text, size_t maximum) {
  return "'" + ShownSafely(text, maximum) + "'";
}

}  // namespace host
