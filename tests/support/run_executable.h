// Runs an executable as a user would, from a folder of its own, and keeps
// its exit status and standard error.
#pragma once

#include <filesystem>
#include <string>

namespace host::testing_support {

struct ExecutableRun {
  int status = -1;
  std::string standardError;
};

// arguments are passed through the shell as given (quote them yourself).
ExecutableRun RunExecutable(const std::string& executable, const std::string& arguments,
                            const std::filesystem::path& folder);

std::string ReadFile(const std::filesystem::path& path);

// A fresh, empty folder under the temporary directory for one test.
std::filesystem::path FreshFolder(const std::string& name);

}  // namespace host::testing_support
