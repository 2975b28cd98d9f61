// SPDX-License-Identifier: GPL-2.0-or-later
// Output files (dumps, screenshots, the tone log, recordings) never damage
// what is at their path and are never seen half-written:
//
//   a regular file      written beside it, flushed, renamed over it, keeping
//                       its mode (and, where permitted, its owner and group)
//   a new file          written beside it and renamed into place
//   a symbolic link     followed: what it points at is written as above
//   a device, a FIFO    written directly (nothing can be renamed over it)
//   a directory         refused
//
// A file the user may not write is refused and left as it is.  A failed or
// abandoned output leaves no temporary file behind.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace host {

// What an output path names once symbolic links are followed.
struct OutputTarget {
  enum Kind { NewFile, RegularFile, Stream } kind = NewFile;
  // The path with every link followed: the file that is written or created.
  std::string resolved;
  // Identity: the file itself, or for a new file the folder it goes into.
  dev_t device = 0;
  ino_t inode = 0;
  std::string newName;  // NewFile: the name in that folder
};

// Follows links and checks that path could be written, opening and creating
// nothing (a FIFO would block, a file would be truncated).  On a fault
// returns false with error "cannot write 'PATH': reason".
bool CheckOutput(const std::string& path, OutputTarget& target, std::string& error);

// One output written in pieces: Open, Write as often as needed, then Commit
// puts it in place.  Destroyed before Commit, it leaves the path as it was
// (a stream keeps what was already written to it).
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  bool Open(const std::string& path, std::string& error);
  bool Write(std::string_view bytes, std::string& error);
  bool Commit(std::string& error);
  bool IsOpen() const { return descriptor_ >= 0; }

 private:
  bool Fail(int errorNumber, std::string& error);
  void Abandon();

  std::string path_;
  OutputTarget target_;
  std::string temporary_;  // empty for a stream
  int descriptor_ = -1;
};

// The whole of bytes as one output at path; false with a one-line error
// naming path.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace host
