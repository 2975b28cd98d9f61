// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/outputs/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/common/safe_text.h"

namespace host {

namespace {

// As many links as the kernel itself follows before giving up (ELOOP).
constexpr int MaximumLinks = 40;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Failure(const std::string& path, int errorNumber) {
  return "cannot write " + QuotedPath(path) + ": " + std::strerror(errorNumber);
}

// The path after following links in its last component, which may name a
// file still to be created.  Links in the folders are the kernel's to follow.
bool FollowLinks(const std::string& path, std::string& followed, int& errorNumber) {
  followed = path;
  for (int link = 0; link <= MaximumLinks; ++link) {
    struct stat status {};
    if (::lstat(followed.c_str(), &status) != 0) {
      errorNumber = errno;
      return errno == ENOENT;
    }
    if (!S_ISLNK(status.st_mode)) return true;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(followed.c_str(), target, sizeof target);
    if (length < 0 || static_cast<size_t>(length) >= sizeof target) {
      errorNumber = length < 0 ? errno : ENAMETOOLONG;
      return false;
    }
    const std::string pointee(target, static_cast<size_t>(length));
    followed = pointee.starts_with('/') ? pointee : FolderOf(followed) + "/" + pointee;
  }
  errorNumber = ELOOP;
  return false;
}

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

bool CheckOutput(const std::string& path, OutputTarget& target, std::string& error) {
  auto fail = [&](int errorNumber) {
    error = Failure(path, errorNumber);
    return false;
  };
  if (path.empty()) return fail(ENOENT);
  std::string followed;
  int errorNumber = 0;
  if (!FollowLinks(path, followed, errorNumber)) return fail(errorNumber);

  struct stat status {};
  if (::stat(followed.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return fail(EISDIR);
    if (::access(followed.c_str(), W_OK) != 0) return fail(errno);
    target.device = status.st_dev;
    target.inode = status.st_ino;
    target.newName.clear();
    if (!S_ISREG(status.st_mode)) {
      target.kind = OutputTarget::Stream;
      target.resolved = followed;
      return true;
    }
    target.kind = OutputTarget::RegularFile;
  } else if (errno != ENOENT) {
    return fail(errno);
  } else {
    if (followed.ends_with('/')) return fail(EISDIR);
    target.kind = OutputTarget::NewFile;
    target.newName = NameOf(followed);
  }

  // The new file, or the one renamed over the old, is made in the folder.
  const std::string folder = FolderOf(followed);
  struct stat folderStatus {};
  if (::stat(folder.c_str(), &folderStatus) != 0) return fail(errno);
  if (!S_ISDIR(folderStatus.st_mode)) return fail(ENOTDIR);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return fail(errno);
  if (target.kind == OutputTarget::NewFile) {
    target.device = folderStatus.st_dev;
    target.inode = folderStatus.st_ino;
  }
  target.resolved = followed;
  return true;
}

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::Abandon() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool OutputFile::Fail(int errorNumber, std::string& error) {
  Abandon();
  error = Failure(path_, errorNumber);
  return false;
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  Abandon();
  path_ = path;
  if (!CheckOutput(path, target_, error)) return false;
  if (target_.kind == OutputTarget::Stream) {
    descriptor_ = ::open(target_.resolved.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    return descriptor_ >= 0 || Fail(errno, error);
  }

  // Beside the target, so that the rename stays on one file system; a name
  // unique to this process and O_EXCL keep parallel writers apart.
  static std::atomic<unsigned> serial{0};
  const std::string suffix = ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  const std::string name = NameOf(target_.resolved);
  temporary_ = FolderOf(target_.resolved) + "/" +
               (name.size() + suffix.size() <= NAME_MAX ? name + suffix : suffix);
  const bool existing = target_.kind == OutputTarget::RegularFile;
  struct stat status {};
  if (existing && ::stat(target_.resolved.c_str(), &status) != 0) {
    temporary_.clear();
    return Fail(errno, error);
  }
  // A new file gets the usual permissions (the umask applies); a replaced
  // one is private until it carries the old file's mode.
  descriptor_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                       existing ? 0600 : 0666);
  if (descriptor_ < 0) {
    const int openErrno = errno;
    temporary_.clear();
    return Fail(openErrno, error);
  }
  if (existing) {
    // The owner and group only where the user may give them; the mode
    // after, since a change of owner can clear set-id bits.
    [[maybe_unused]] const int owned = ::fchown(descriptor_, status.st_uid, status.st_gid);
    if (::fchmod(descriptor_, status.st_mode & 07777) != 0) return Fail(errno, error);
  }
  return true;
}

bool OutputFile::Write(std::string_view bytes, std::string& error) {
  if (descriptor_ < 0) return Fail(EBADF, error);
  return WriteAll(descriptor_, bytes) || Fail(errno, error);
}

bool OutputFile::Commit(std::string& error) {
  if (descriptor_ < 0) return Fail(EBADF, error);
  if (!temporary_.empty() && ::fsync(descriptor_) != 0) return Fail(errno, error);
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (::close(descriptor) != 0 && errno != EINTR) return Fail(errno, error);
  if (temporary_.empty()) return true;
  if (::rename(temporary_.c_str(), target_.resolved.c_str()) != 0) return Fail(errno, error);
  temporary_.clear();
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
  OutputFile file;
  return file.Open(path, error) && file.Write(bytes, error) && file.Commit(error);
}

}  // namespace host
