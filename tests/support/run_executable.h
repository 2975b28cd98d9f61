// SPDX-License-Identifier: GPL-2.0-or-later
// Runs an executable as a user would, from a folder of its own, and keeps
// its exit status and standard error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace harness {

struct ExecutableRun {
  int status = -1;
  std::string standardError;
};

// arguments are passed through the shell as given (quote them yourself);
// prefix goes before the executable (a limit, an environment).
ExecutableRun RunExecutable(const std::string& executable, const std::string& arguments,
                            const std::filesystem::path& folder, const std::string& prefix = "");

std::string ReadFile(const std::filesystem::path& path);

// One line of a tone log: "MICROSECONDS on HZ" or "MICROSECONDS off".
struct ToneLine {
  uint64_t atUs = 0;
  bool on = false;
  uint32_t hz = 0;
  bool operator==(const ToneLine&) const = default;
};
// The lines of a tone log; nothing when a line is malformed.
std::optional<std::vector<ToneLine>> ParseToneLog(const std::string& text);

// A fresh, empty folder under the temporary directory for one test.
std::filesystem::path FreshFolder(const std::string& name);

}  // namespace harness
