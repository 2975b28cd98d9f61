// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/outputs/output_plan.h"

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "host/common/exit_status.h"
#include "host/common/safe_text.h"
#include "host/outputs/atomic_file.h"

namespace host {

namespace {

// What makes two outputs one file: a file by its device and inode, a file
// still to be created by its folder and name.  Streams are none: a device
// or a descriptor may be written by several outputs in turn.
struct FileKey {
  bool created = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string newName;
  bool operator==(const FileKey&) const = default;
};

struct FileKeyHash {
  size_t operator()(const FileKey& key) const {
    size_t hash = std::hash<std::string_view>()(key.newName);
    for (const size_t part : {static_cast<size_t>(key.device), static_cast<size_t>(key.inode),
                              static_cast<size_t>(key.created)}) {
      hash = hash * 1000003 ^ part;
    }
    return hash;
  }
};

// The file an output writes, if it is one whose old content it replaces
// (or, for a standard stream that is a file, writes into).
std::optional<FileKey> FileOf(const OutputTarget& target) {
  switch (target.kind) {
    case OutputTarget::NewFile:
      return FileKey{true, target.device, target.inode, target.newName};
    case OutputTarget::RegularFile:
      return FileKey{false, target.device, target.inode, ""};
    case OutputTarget::Descriptor:
      if (target.descriptorIsFile) return FileKey{false, target.device, target.inode, ""};
      return std::nullopt;
    case OutputTarget::Stream:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

OutputPlanCheck CheckOutputPlan(const std::vector<PlannedOutput>& outputs,
                                const std::string& scriptPath, const std::string& programName) {
  const std::string shownScript = ShownSafely(scriptPath, MaximumShownPathCharacters);
  // Where an output was asked for, as its own error names it, and as
  // another output's error names it.
  auto where = [&](const PlannedOutput& output) {
    if (!output.FromScript()) return programName + ": " + std::string(output.option);
    return programName + ": " + shownScript + ":" + std::to_string(output.line) + ": " +
           std::string(output.kind);
  };
  auto source = [&](const PlannedOutput& output) {
    if (!output.FromScript()) return std::string(output.option);
    return "the " + std::string(output.kind) + " on line " + std::to_string(output.line) + " of " +
           shownScript;
  };
  struct stat script {};
  const bool scriptIsFile =
      !scriptPath.empty() && ::stat(scriptPath.c_str(), &script) == 0 && S_ISREG(script.st_mode);
  const FileKey scriptKey{false, script.st_dev, script.st_ino, ""};
  // Every file met so far, with the first output that writes it.  Any two
  // outputs kept for one file may share it, so a new output that may not
  // share it with the first may share it with none: one look per output.
  std::unordered_map<FileKey, size_t, FileKeyHash> firstWriter;
  // A path checked once stands for every later output that names it: the
  // file it writes (a key of firstWriter), or none for a stream.
  std::unordered_map<std::string_view, const FileKey*> checked;
  for (size_t index = 0; index < outputs.size(); ++index) {
    const PlannedOutput& output = outputs[index];
    auto known = checked.find(output.path);
    if (known == checked.end()) {
      OutputTarget target;
      std::string error;
      if (!CheckOutput(std::string(output.path), target, error)) {
        return {OutputFailedExitStatus, where(output) + ": " + error};
      }
      const std::optional<FileKey> file = FileOf(target);
      const FileKey* key = nullptr;
      if (file) key = &firstWriter.emplace(*file, index).first->first;
      known = checked.emplace(output.path, key).first;
    }
    const FileKey* file = known->second;
    if (file == nullptr) continue;
    if (scriptIsFile && *file == scriptKey) {
      return {UsageExitStatus, where(output) + ": " + QuotedPath(output.path) +
                                   " is the script itself; it would be overwritten"};
    }
    const size_t first = firstWriter.at(*file);
    if (first == index) continue;
    const PlannedOutput& other = outputs[first];
    // A script may write one file again and again: the later one wins.
    if (other.FromScript() && output.FromScript() && other.kind == output.kind) continue;
    return {UsageExitStatus, where(output) + ": " + QuotedPath(output.path) +
                                 " is also written by " + source(other) +
                                 "; give each output a file of its own"};
  }
  return {};
}

}  // namespace host
