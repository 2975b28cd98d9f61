// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/nearest_name.h"

#include <gtest/gtest.h>

#include <array>

namespace host {
namespace {

TEST(NearestName, SlipsOfTheFingersFindTheName) {
  constexpr std::array<std::string_view, 6> names = {"machine", "display",  "dump",
                                                     "timeout", "tone-log", "start-mode"};
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"machine", "machine"},       // exact
      {"machnie", "machine"},       // two neighbours swapped
      {"machin", "machine"},        // a start of one name only
      {"dumb", "dump"},             // one changed
      {"dispaly", "display"},       // swapped
      {"tone_log", "tone-log"},     // changed
      {"tmeout", "timeout"},        // one left out
      {"startmode", "start-mode"},  // one left out of a long name
      {"staart-mod", "start-mode"},
      {"MACHINE", "machine"},  // letter case alone
      {"Dispaly", "display"},  // case and a slip
      {"DUMB", "dump"},
      {"d", ""},  // a start of several: no guess
      {"t", ""},
      {"colour", ""},  // nothing near
      {"dup", "dump"},
      {"xyz", ""},
      {"", ""},
  };
  for (const auto& [typed, expected] : cases) {
    SCOPED_TRACE(typed);
    const std::optional<std::string_view> nearest = NearestName(typed, names);
    if (expected.empty()) {
      EXPECT_FALSE(nearest) << *nearest;
    } else {
      ASSERT_TRUE(nearest);
      EXPECT_EQ(*nearest, expected);
    }
  }
}

TEST(NearestName, TwoNamesEquallyNearGiveNoGuess) {
  constexpr std::array<std::string_view, 2> names = {"dump", "jump"};
  EXPECT_FALSE(NearestName("lump", names));
  EXPECT_EQ(NearestName("dumq", names), "dump");
}

}  // namespace
}  // namespace host
