#include "host/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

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

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
  // The temporary file lives beside the target so that the rename stays on
  // one file system and is atomic.  O_EXCL with a name unique to this
  // process keeps two writers apart; the umask gives the usual permissions.
  static std::atomic<unsigned> serial{0};
  const std::string temporary =
      path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool written = WriteAll(descriptor, bytes);
  int savedErrno = errno;
  if (::close(descriptor) != 0 && written) {
    written = false;
    savedErrno = errno;
  }
  if (written && ::rename(temporary.c_str(), path.c_str()) != 0) {
    written = false;
    savedErrno = errno;
  }
  if (!written) {
    ::unlink(temporary.c_str());
    error = "cannot write " + path + ": " + std::strerror(savedErrno);
    return false;
  }
  return true;
}

}  // namespace host
