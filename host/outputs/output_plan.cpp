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
                                const std::string& scriptPath) {
  struct stat script {};
  const bool scriptIsFile =
      !scriptPath.empty() && ::stat(scriptPath.c_str(), &script) == 0 && S_ISREG(script.st_mode);
  const FileKey scriptKey{false, script.st_dev, script.st_ino, ""};
  // Every file met so far, with the first output that writes it.  Any two
  // outputs kept for one file may share it, so a new output that may not
  // share it with the first may share it with none: one look per output.
  std::unordered_map<FileKey, size_t, FileKeyHash> firstWriter;
  // A path checked once stands for every later output that names it.
  std::unordered_map<std::string_view, OutputTarget> checked;
  for (size_t index = 0; index < outputs.size(); ++index) {
    const PlannedOutput& output = outputs[index];
    auto known = checked.find(output.path);
    if (known == checked.end()) {
      OutputTarget target;
      std::string error;
      if (!CheckOutput(output.path, target, error)) {
        return {OutputFailedExitStatus, output.where + ": " + error};
      }
      known = checked.emplace(output.path, std::move(target)).first;
    }
    const std::optional<FileKey> file = FileOf(known->second);
    if (!file) continue;
    if (scriptIsFile && *file == scriptKey) {
      return {UsageExitStatus, output.where + ": " + QuotedPath(output.path) +
                                   " is the script itself; it would be overwritten"};
    }
    const auto [first, isNew] = firstWriter.emplace(*file, index);
    if (isNew) continue;
    const PlannedOutput& other = outputs[first->second];
    // A script may write one file again and again: the later one wins.
    if (other.fromScript && output.fromScript && other.kind == output.kind) continue;
    return {UsageExitStatus, output.where + ": " + QuotedPath(output.path) +
                                 " is also written by " + other.source +
                                 "; give each output a file of its own"};
  }
  return {};
}

}  // namespace host
