// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/nearest_name.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace host {

namespace {

// Edit distance with swaps of neighbours (optimal string alignment).
size_t EditDistance(std::string_view a, std::string_view b) {
  // Cell (i, j) holds the distance between the first i characters of a and the first j of b; the
  // extra row and column stand for empty prefixes.
  const size_t width = b.size() + 1;
  std::vector<size_t> table((a.size() + 1) * width);
  auto at = [&table, width](size_t i, size_t j) -> size_t& { return table[i * width + j]; };
  for (size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
  for (size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      size_t best = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + change});
      // Crossed neighbours cost one edit on top of the cell before both pairs: "vag" to "vga" is
      // 1, where two changes would make 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        best = std::min(best, at(i - 2, j - 2) + 1);
      }
      at(i, j) = best;
    }
  }
  return at(a.size(), b.size());
}

// Names are told apart by their letters, never by their case: "VGA" is
// compared as "vga".
std::string Folded(std::string_view text) {
  std::string folded(text);
  // tolower is undefined for negative values, which a plain char above 0x7F may have.
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// How many slips a word of this length may hold and still be recognised.
size_t EditsAllowed(std::string_view typed) { return std::clamp<size_t>(typed.size() / 3, 1, 3); }

}  // namespace

std::optional<std::string_view> NearestName(std::string_view typed,
                                            std::span<const std::string_view> names) {
  if (typed.empty()) return std::nullopt;
  const std::string folded = Folded(typed);
  for (const std::string_view name : names) {
    // A full match wins at once, even when the same word also begins longer names.
    if (Folded(name) == folded) return name;
  }
  std::optional<std::string_view> started;
  int startedCount = 0;
  for (const std::string_view name : names) {
    if (name.size() > typed.size() && Folded(name).starts_with(folded)) {
      started = name;
      ++startedCount;
    }
  }
  // With several names started, the prefix decides nothing and edit distance takes over.
  if (startedCount == 1) return started;

  std::optional<std::string_view> nearest;
  // One past the limit, so that the strict comparison below admits just the distances allowed:
  // five letters allow 5 / 3 = 1 edit, and the search starts from 2.
  size_t nearestDistance = EditsAllowed(typed) + 1;
  bool tied = false;
  for (const std::string_view name : names) {
    const size_t distance = EditDistance(folded, Folded(name));
    if (distance < nearestDistance) {
      nearest = name;
      nearestDistance = distance;
      // A tie at a larger distance no longer matters once a closer name turns up.
      tied = false;
    } else if (nearest && distance == nearestDistance) {
      tied = true;
    }
  }
  if (tied) return std::nullopt;
  return nearest;
}

std::string DidYouMean(std::optional<std::string_view> meant) {
  return meant ? " (did you mean " + std::string(*meant) + "?)" : "";
}

}  // namespace host
