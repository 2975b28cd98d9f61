// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/run_executable.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace harness {

// Runs a program through the shell and turns what it leaves behind into values a test can compare.
// RunExecutable sends standard error to a file in the given folder, reads it back with ReadFile
// and removes it; FreshFolder supplies such a folder, and ParseToneLog works on text alone. The
// folder must exist and be an absolute path, because the error file's path is used after the cd.
ExecutableRun RunExecutable(const std::string& executable, const std::string& arguments,
                            const std::filesystem::path& folder, const std::string& prefix) {
  const std::filesystem::path errors = folder / "stderr.txt";
  const std::string command = "cd '" + folder.string() + "' && " + prefix + "'" + executable +
                              "' " + arguments + " < /dev/null > /dev/null 2> '" + errors.string() +
                              "'";
  const int raw = std::system(command.c_str());
  ExecutableRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.standardError = ReadFile(errors);
  std::filesystem::remove(errors);
  return run;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::optional<std::vector<ToneLine>> ParseToneLog(const std::string& text) {
  std::vector<ToneLine> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    std::istringstream words(line);
    ToneLine tone;
    std::string state;
    std::string rest;
    // A blank line fails here too, and one bad line rejects the whole log.
    if (!(words >> tone.atUs >> state)) return std::nullopt;
    tone.on = state == "on";
    if (tone.on && !(words >> tone.hz)) return std::nullopt;
    // Reading one more word catches trailing text: "1500 on 440" is accepted, "1500 off 440" is
    // not.
    if ((!tone.on && state != "off") || words >> rest) return std::nullopt;
    lines.push_back(tone);
  }
  return lines;
}

// The process id keeps test processes running side by side apart. Within one process the name must
// differ, as a second call with the same name empties the first folder.
std::filesystem::path FreshFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("host-test-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace harness
