// SPDX-License-Identifier: GPL-2.0-or-later
// Guessing what a mistyped name was meant to be, for error messages that say
// "did you mean ...?".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace host {

// The name among names closest to typed: one that typed is an unambiguous
// start of, else the one fewest single-character edits away (an insertion,
// deletion, change, or swap of two neighbours), when that is few enough for
// a slip of the fingers (one edit in a short word, up to three in a long
// one) and no other name is as close.  Letter case does not count: "VGA"
// finds "vga".  Nothing when none is.
std::optional<std::string_view> NearestName(std::string_view typed,
                                            std::span<const std::string_view> names);

// " (did you mean NAME?)" for a guess, "" for none: the end of an error
// message's first part.
std::string DidYouMean(std::optional<std::string_view> meant);

}  // namespace host
