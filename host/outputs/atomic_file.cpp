// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/outputs/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "host/common/safe_text.h"
#include "host/common/stop_signals.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/xattr.h>
#define HOST_FILE_ATTRIBUTES 1
#else
#define HOST_FILE_ATTRIBUTES 0
#endif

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

std::string Failure(const std::string& path, const std::string& reason) {
  return "cannot write " + QuotedPath(path) + ": " + reason;
}

std::string Failure(const std::string& path, int errorNumber) {
  return Failure(path, std::strerror(errorNumber));
}

// The descriptor a path names by number rather than as a file: writing to
// it must go to what this process has open there, not to whatever the
// kernel's link for it would lead an open() to.
std::optional<int> DescriptorNamed(std::string_view path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(folder)) continue;
    const std::string_view digits = path.substr(folder.size());
    int number = 0;
    const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || fault != std::errc() || end != digits.data() + digits.size()) break;
    return number;
  }
  return std::nullopt;
}

// The path after following links in its last component, which may name a
// file still to be created, or stopping at a name for a descriptor.  Links
// in the folders are the kernel's to follow.
bool FollowLinks(const std::string& path, std::string& followed, int& errorNumber) {
  followed = path;
  for (int link = 0; link <= MaximumLinks; ++link) {
    if (DescriptorNamed(followed)) return true;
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

// Whether what is written to a character device with this number shows on
// the terminal that standard output is on.
bool OnTheTerminal(const struct stat& status) {
  if (!S_ISCHR(status.st_mode) || !::isatty(STDOUT_FILENO)) return false;
  struct stat terminal {};
  if (::fstat(STDOUT_FILENO, &terminal) != 0) return false;
  // /dev/tty is the process's controlling terminal, whichever it is.
  return status.st_rdev == terminal.st_rdev || status.st_rdev == makedev(5, 0);
}

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      // A stopped run gives up on a reader that takes nothing.
      if (errno == EINTR && StopSignalReceived() == 0) continue;
      // A descriptor handed over in non-blocking mode: wait until it takes more.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        struct pollfd ready {
          descriptor, POLLOUT, 0
        };
        if (::poll(&ready, 1, -1) >= 0 || (errno == EINTR && StopSignalReceived() == 0)) continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool CheckDescriptor(const std::string& path, int number, OutputTarget& target,
                     std::string& error) {
  const int flags = ::fcntl(number, F_GETFL);
  struct stat status {};
  if (flags < 0 || ::fstat(number, &status) != 0) {
    error = Failure(path, "descriptor " + std::to_string(number) + " is not open");
    return false;
  }
  if ((flags & O_ACCMODE) == O_RDONLY) {
    error = Failure(path, "descriptor " + std::to_string(number) + " is open for reading only");
    return false;
  }
  target.kind = OutputTarget::Descriptor;
  target.resolved = path;
  target.descriptor = number;
  target.device = status.st_dev;
  target.inode = status.st_ino;
  target.newName.clear();
  target.descriptorIsFile = S_ISREG(status.st_mode);
  target.terminal = OnTheTerminal(status);
  return true;
}

#if HOST_FILE_ATTRIBUTES

// The attribute that holds a file's access ACL.
constexpr const char* AccessAclName = "system.posix_acl_access";

// Whether this process holds a capability in its effective set.  Root
// without it (in a container, say) is refused what the kernel refuses it.
bool HasCapability(int capability) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return ::geteuid() == 0;
  char line[256];
  unsigned long long effective = 0;
  bool found = false;
  while (!found && std::fgets(line, sizeof line, status) != nullptr) {
    found = std::sscanf(line, "CapEff: %llx", &effective) == 1;
  }
  std::fclose(status);
  if (!found) return ::geteuid() == 0;
  return ((effective >> capability) & 1) != 0;
}

constexpr int CapabilityFowner = 3;
constexpr int CapabilitySysAdmin = 21;
constexpr int CapabilitySetFcap = 31;

// The names of a file's extended attributes; false with errno set.
bool AttributeNames(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  const ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  std::string list(static_cast<size_t>(size), '\0');
  const ssize_t got = ::llistxattr(path.c_str(), list.data(), list.size());
  if (got < 0) return false;
  list.resize(static_cast<size_t>(got));
  for (size_t start = 0; start < list.size();) {
    const size_t end = list.find('\0', start);
    names.push_back(list.substr(start, end - start));
    start = end == std::string::npos ? list.size() : end + 1;
  }
  return true;
}

bool AttributeValue(const std::string& path, const std::string& name, std::string& value) {
  const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
  if (size < 0) return false;
  value.assign(static_cast<size_t>(size), '\0');
  const ssize_t got = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
  if (got < 0) return false;
  value.resize(static_cast<size_t>(got));
  return true;
}

std::string AttributeFault(const std::string& name, const char* what, int errorNumber) {
  if (name.empty()) {
    return std::string("its extended attributes cannot be ") + what + ": " +
           std::strerror(errorNumber);
  }
  return name == AccessAclName
             ? std::string("its ACL cannot be ") + what + ": " + std::strerror(errorNumber)
             : "its extended attribute " + QuotedSafely(name) + " cannot be " + what + ": " +
                   std::strerror(errorNumber);
}

// Why the file at path, which the user may write, could not be replaced by
// a new one that keeps what it has; "" when it can.
std::string WhyNotReplaceable(const std::string& path, const struct stat& status,
                              const struct stat& folderStatus) {
  const std::string folder = FolderOf(path);
  for (const auto& [where, name] : {std::pair{"it", path}, std::pair{"its folder", folder}}) {
    struct statx attributes {};
    if (::statx(AT_FDCWD, name.c_str(), 0, STATX_BASIC_STATS, &attributes) != 0) continue;
    const uint64_t known = attributes.stx_attributes_mask & attributes.stx_attributes;
    if ((known & STATX_ATTR_APPEND) != 0) {
      return std::string(where) + " is append-only (chattr +a), so it cannot be replaced";
    }
    if ((known & STATX_ATTR_IMMUTABLE) != 0) {
      return std::string(where) + " is immutable (chattr +i), so it cannot be replaced";
    }
  }
  const uid_t user = ::geteuid();
  if ((folderStatus.st_mode & S_ISVTX) != 0 && status.st_uid != user &&
      folderStatus.st_uid != user && !HasCapability(CapabilityFowner)) {
    return "it belongs to another user in a sticky folder, so it cannot be replaced";
  }
  std::vector<std::string> names;
  if (!AttributeNames(path, names)) return AttributeFault("", "listed", errno);
  for (const std::string& name : names) {
    std::string value;
    if (!AttributeValue(path, name, value)) return AttributeFault(name, "read to be kept", errno);
    const bool privileged = (name == "security.capability" && !HasCapability(CapabilitySetFcap)) ||
                            (name.starts_with("trusted.") && !HasCapability(CapabilitySysAdmin));
    if (privileged) return AttributeFault(name, "kept", EPERM);
  }
  return "";
}

// Gives the new file at descriptor the old file's extended attributes, its
// ACL among them; "" when done.
std::string CopyAttributes(const std::string& from, int descriptor) {
  std::vector<std::string> names;
  if (!AttributeNames(from, names)) return AttributeFault("", "listed", errno);
  bool hasAcl = false;
  for (const std::string& name : names) {
    std::string value;
    if (!AttributeValue(from, name, value)) return AttributeFault(name, "read to be kept", errno);
    if (::fsetxattr(descriptor, name.c_str(), value.data(), value.size(), 0) != 0) {
      return AttributeFault(name, "kept", errno);
    }
    hasAcl = hasAcl || name == AccessAclName;
  }
  // The folder's default ACL, which a new file takes, is not the old file's.
  if (!hasAcl && ::fremovexattr(descriptor, AccessAclName) != 0 && errno != ENODATA &&
      errno != ENOTSUP) {
    return AttributeFault(AccessAclName, "kept", errno);
  }
  return "";
}

#else

std::string WhyNotReplaceable(const std::string&, const struct stat&, const struct stat&) {
  return "";
}
std::string CopyAttributes(const std::string&, int) { return ""; }

#endif

std::string TemporaryBeside(const std::string& path) {
  // A name unique to this process and O_EXCL keep parallel writers apart.
  static std::atomic<unsigned> serial{0};
  const std::string suffix = ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  const std::string name = NameOf(path);
  return FolderOf(path) + "/" + (name.size() + suffix.size() <= NAME_MAX ? name + suffix : suffix);
}

}  // namespace

bool CheckOutput(const std::string& path, OutputTarget& target, std::string& error) {
  auto fail = [&](int errorNumber) {
    error = Failure(path, errorNumber);
    return false;
  };
  target = OutputTarget{};
  if (path.empty()) return fail(ENOENT);
  std::string followed;
  int errorNumber = 0;
  if (!FollowLinks(path, followed, errorNumber)) return fail(errorNumber);
  if (const std::optional<int> number = DescriptorNamed(followed)) {
    return CheckDescriptor(path, *number, target, error);
  }

  struct stat status {};
  const bool exists = ::stat(followed.c_str(), &status) == 0;
  if (exists) {
    if (S_ISDIR(status.st_mode)) return fail(EISDIR);
    if (::access(followed.c_str(), W_OK) != 0) return fail(errno);
    target.device = status.st_dev;
    target.inode = status.st_ino;
    if (!S_ISREG(status.st_mode)) {
      target.kind = OutputTarget::Stream;
      target.resolved = followed;
      target.terminal = OnTheTerminal(status);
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
  } else if (const std::string why = WhyNotReplaceable(followed, status, folderStatus);
             !why.empty()) {
    error = Failure(path, why);
    return false;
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
  unnamed_ = false;
}

bool OutputFile::Fail(int errorNumber, std::string& error) {
  return Fail(std::strerror(errorNumber), error);
}

bool OutputFile::Fail(const std::string& reason, std::string& error) {
  Abandon();
  error = Failure(path_, reason);
  return false;
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  Abandon();
  path_ = path;
  if (!CheckOutput(path, target_, error)) return false;
  switch (target_.kind) {
    case OutputTarget::Descriptor:
      // A copy of it, so that finishing closes nothing of the caller's.
      descriptor_ = ::fcntl(target_.descriptor, F_DUPFD_CLOEXEC, 3);
      return descriptor_ >= 0 || Fail(errno, error);
    case OutputTarget::Stream:
      descriptor_ = ::open(target_.resolved.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      return descriptor_ >= 0 || Fail(errno, error);
    case OutputTarget::NewFile:
    case OutputTarget::RegularFile:
      break;
  }
  return OpenReplacement(error);
}

bool OutputFile::OpenReplacement(std::string& error) {
  const bool existing = target_.kind == OutputTarget::RegularFile;
  struct stat status {};
  if (existing && ::stat(target_.resolved.c_str(), &status) != 0) return Fail(errno, error);
  // A new file gets the usual permissions (the umask applies); a replaced
  // one is private until it carries the old file's mode.
  const mode_t mode = existing ? 0600 : 0666;
#ifdef O_TMPFILE
  // In the target's folder, so that linking it in stays on one file system.
  // Linking goes through /proc/self/fd, which must be there.
  descriptor_ = ::open(FolderOf(target_.resolved).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (descriptor_ >= 0) {
    if (::access(("/proc/self/fd/" + std::to_string(descriptor_)).c_str(), F_OK) == 0) {
      unnamed_ = true;
    } else {
      ::close(descriptor_);
      descriptor_ = -1;
    }
  }
#endif
  if (descriptor_ < 0) {
    const std::string temporary = TemporaryBeside(target_.resolved);
    descriptor_ =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (descriptor_ < 0) return Fail(errno, error);
    temporary_ = temporary;
  }
  if (existing) {
    // The owner and group only where the user may give them; the mode
    // after, since a change of owner can clear set-id bits; the ACL, which
    // holds the group's own bits, after the mode.
    [[maybe_unused]] const int owned = ::fchown(descriptor_, status.st_uid, status.st_gid);
    if (::fchmod(descriptor_, status.st_mode & 07777) != 0) return Fail(errno, error);
    if (const std::string why = CopyAttributes(target_.resolved, descriptor_); !why.empty()) {
      return Fail(why, error);
    }
  }
  return true;
}

bool OutputFile::Write(std::string_view bytes, std::string& error) {
  if (descriptor_ < 0) return Fail(EBADF, error);
  return WriteAll(descriptor_, bytes) || Fail(errno, error);
}

bool OutputFile::LinkInPlace(std::string& error) {
#ifdef O_TMPFILE
  if (unnamed_) {
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
    // A new file goes straight to its name; when one has come there since,
    // or the file is replaced, through a name beside it.
    if (target_.kind == OutputTarget::NewFile &&
        ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.resolved.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
      return true;
    }
    if (target_.kind == OutputTarget::NewFile && errno != EEXIST) return Fail(errno, error);
    const std::string temporary = TemporaryBeside(target_.resolved);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      return Fail(errno, error);
    }
    temporary_ = temporary;
  }
#endif
  if (::rename(temporary_.c_str(), target_.resolved.c_str()) != 0) return Fail(errno, error);
  temporary_.clear();
  return true;
}

bool OutputFile::Commit(std::string& error) {
  if (descriptor_ < 0) return Fail(EBADF, error);
  if (unnamed_ || !temporary_.empty()) {
    if (::fsync(descriptor_) != 0) return Fail(errno, error);
    if (!LinkInPlace(error)) return false;
  }
  const int descriptor = descriptor_;
  descriptor_ = -1;
  unnamed_ = false;
  if (::close(descriptor) != 0 && errno != EINTR) return Fail(errno, error);
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
  OutputFile file;
  return file.Open(path, error) && file.Write(bytes, error) && file.Commit(error);
}

}  // namespace host
