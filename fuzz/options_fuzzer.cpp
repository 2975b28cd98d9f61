// SPDX-License-Identifier: GPL-2.0-or-later
// The command line on any words (the input split at NUL bytes): options to
// run with, or help or version with status 0, or one safe line and 64.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/checks.h"
#include "host/command_line/options.h"
#include "host/common/exit_status.h"

namespace {
// More words than any command line a person types.
constexpr size_t MaximumWords = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words;
  std::string word;
  for (size_t index = 0; index < size && words.size() < MaximumWords; ++index) {
    if (data[index] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[index]);
    }
  }
  if (!word.empty() && words.size() < MaximumWords) words.push_back(word);
  std::vector<const char*> argv{"trimscope"};
  for (const std::string& each : words) argv.push_back(each.c_str());

  const host::ParsedCommandLine parsed =
      host::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), "trimscope");
  if (parsed.options) {
    fuzz::Require(parsed.error.empty(), "options to run with come without an error", parsed.error);
    fuzz::Require(parsed.options->machineModel != nullptr, "a run has a machine");
    return 0;
  }
  if (parsed.exitStatus == 0) {
    fuzz::Require(!parsed.standardOutput.empty() && parsed.error.empty(),
                  "help or version prints and is no error", parsed.error);
    return 0;
  }
  fuzz::Require(parsed.exitStatus == host::UsageExitStatus, "bad input is exit status 64");
  fuzz::Require(parsed.error.starts_with("trimscope: "), "a refusal names the program",
                parsed.error);
  fuzz::Require(fuzz::IsOneSafeLine(parsed.error), "a refusal is one safe line", parsed.error);
  return 0;
}
