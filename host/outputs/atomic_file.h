// SPDX-License-Identifier: GPL-2.0-or-later
// Output files (dumps, screenshots, the tone log, recordings) never damage
// what is at their path and are never seen half-written:
//
//   a regular file      written beside it, flushed, renamed over it, keeping
//                       its mode, its ACL and its extended attributes (and,
//                       where permitted, its owner and group)
//   a new file          written beside it and linked into place
//   a symbolic link     followed: what it points at is written as above
//   a device, a FIFO    written directly (nothing can be renamed over it)
//   a directory         refused
//   /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N
//                       the descriptor this process has open, written as it
//                       is (a pipe, a terminal, a file opened to append)
//
// A file the user may not write, or may write but not replace (another
// user's file in a sticky folder, an append-only or immutable file, one
// whose attributes could not be carried over), is refused and left as it
// is.  The new content is written into a file without a name where the file
// system can make one, so that nothing is left behind whatever ends the
// process; elsewhere into a named temporary that only this process removes.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace host {

// What an output path names once symbolic links are followed.
struct OutputTarget {
  enum Kind { NewFile, RegularFile, Stream, Descriptor } kind = NewFile;
  // The path with every link followed: the file that is written or created.
  std::string resolved;
  // Identity: the file itself, or for a new file the folder it goes into.
  dev_t device = 0;
  ino_t inode = 0;
  std::string newName;  // NewFile: the name in that folder
  int descriptor = -1;  // Descriptor: the number this process has open
  // A Descriptor that is a regular file: it may be some other output's file.
  bool descriptorIsFile = false;
  // The terminal standard output is on: a front end drawing there would be
  // overwritten by what is written during the run.
  bool terminal = false;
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
  // Whether what is written shows on the terminal standard output is on.
  bool IsTerminal() const { return target_.terminal; }

 private:
  bool Fail(int errorNumber, std::string& error);
  bool Fail(const std::string& reason, std::string& error);
  void Abandon();
  bool OpenReplacement(std::string& error);
  bool LinkInPlace(std::string& error);

  std::string path_;
  OutputTarget target_;
  std::string temporary_;  // a named temporary, while it exists
  bool unnamed_ = false;   // written into a file without a name (O_TMPFILE)
  int descriptor_ = -1;
};

// The whole of bytes as one output at path; false with a one-line error
// naming path.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace host
