// SPDX-License-Identifier: GPL-2.0-or-later
// The script parser on any bytes: a script is taken whole, with its
// commands in time order, or refused with one safe line naming FILE:LINE.
#include <cstddef>
#include <cstdint>

#include "fuzz/checks.h"
#include "host/script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  host::Script script;
  std::string error;
  if (!host::ParseScript(text, "fuzz.txt", script, error)) {
    fuzz::Require(fuzz::NamesFileAndLine(error, "fuzz.txt"), "a refusal names FILE:LINE", error);
    fuzz::Require(fuzz::IsOneSafeLine(error), "a refusal is one safe line", error);
    return 0;
  }
  fuzz::Require(error.empty(), "a script taken gives no error", error);
  uint64_t previousMs = 0;
  int previousLine = 0;
  for (const host::ScriptCommand& command : script.commands) {
    fuzz::Require(command.atMs >= previousMs, "commands come in time order");
    fuzz::Require(command.line > previousLine, "commands come in line order");
    if (const auto* write = std::get_if<host::WriteAction>(&command.action)) {
      fuzz::Require(!write->path.empty() && write->path.find('\0') == std::string::npos,
                    "a file name is a name");
    }
    previousMs = command.atMs;
    previousLine = command.line;
  }
  return 0;
}
