// SPDX-License-Identifier: GPL-2.0-or-later
// Text from outside (a script's words, a file name, an option's value) shown
// in a one-line message: control bytes and bytes that are not UTF-8 appear
// as \xNN escapes, so that a CR or an escape sequence cannot overwrite the
// message and a NUL cannot cut it short, and a word longer than a screen
// line is shortened in its middle.
#pragma once

#include <string>
#include <string_view>

namespace host {

// Longer words keep their first and last characters around an ellipsis.
constexpr size_t MaximumShownCharacters = 72;
// A file name is shown whole unless it is absurdly long.
constexpr size_t MaximumShownPathCharacters = 1024;

std::string ShownSafely(std::string_view text, size_t maximum = MaximumShownCharacters);

// ShownSafely in single quotes.
std::string QuotedSafely(std::string_view text, size_t maximum = MaximumShownCharacters);
// A file name, escaped and in single quotes.
inline std::string QuotedPath(std::string_view path) {
  return QuotedSafely(path, MaximumShownPathCharacters);
}

}  // namespace host
