// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/outputs/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

namespace host {
namespace {

namespace fs = std::filesystem;

// The user nobody, for what root may do but a user may not.
constexpr uid_t NobodyId = 65534;

// Each test works in a folder of its own and judges a write from outside: Read gives the bytes,
// ModeOf the type and permissions, and Entries the names left in the folder.
class AtomicFile : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart, and the test's name does the
    // same for tests within one program. A process id can come round again, so SetUp empties the
    // folder before creating it.
    folder_ =
        fs::temp_directory_path() / ("atomic-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Reads until end of file. On a FIFO it therefore blocks until a writer opens it and returns
  // once the last writer has closed it. A file that cannot be opened gives "", the same as an
  // empty one.
  static std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  static void Put(const fs::path& path, const std::string& text) {
    // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file is closed before the caller goes on. What the file held before is dropped.
    std::ofstream(path, std::ios::binary) << text;
  }
  // Everything in the folder, so that a temporary file left behind shows.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  // lstat does not follow a symbolic link, so a link would report itself and not its target. The
  // result holds the file type as well as the permissions; callers mask it with 07777 or test it
  // with S_ISFIFO.
  static mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode;
  }

  fs::path folder_;
};

TEST_F(AtomicFile, WritesWhatIsAtThePathAsItsKindAsks) {
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> prepare;  // in the folder
    std::string path;                              // what is written, in the folder
    std::string readBack;                          // where the bytes must show
    std::set<std::string> entries;                 // the folder afterwards
  };
  const Case cases[] = {
      {"a new file", [](const fs::path&) {}, "out.json", "out.json", {"out.json"}},
      {"an existing file",
       [](const fs::path& f) { Put(f / "out.json", "old and longer"); },
       "out.json",
       "out.json",
       {"out.json"}},
      {"a link to a file stays a link",
       [](const fs::path& f) {
         fs::create_directories(f / "real");
         Put(f / "real" / "out.json", "old");
         // A relative target counts from the folder the link is in, not from the working
         // directory: "link" leads to real/out.json under folder_. A writer that resolved it from
         // elsewhere would miss the file.
         fs::create_symlink("real/out.json", f / "link");
       },
       "link",
       "real/out.json",
       {"link", "real"}},
      {"a link to nothing yet creates what it points at",
       [](const fs::path& f) { fs::create_symlink("later.json", f / "link"); },
       "link",
       "later.json",
       {"link", "later.json"}},
      {"a link to a link",
       [](const fs::path& f) {
         Put(f / "end.json", "old");
         fs::create_symlink("end.json", f / "middle");
         // This link is absolute and the next one relative, so the chain first, middle, end.json
         // needs both ways of resolving a target.
         fs::create_symlink(f / "middle", f / "first");
       },
       "first",
       "end.json",
       {"first", "middle", "end.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from an empty folder. Otherwise the second case that makes "link" would
    // throw because the name exists, and Entries would show names from earlier cases.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    c.prepare(folder_);
    std::string error;
    // The length 8 is given because the data has a zero byte after "new"; built from the literal
    // alone, the string would end there and hold 3 bytes.
    ASSERT_TRUE(
        WriteFileAtomically((folder_ / c.path).string(), std::string("new\0data", 8), error))
        << error;
    EXPECT_EQ(Read(folder_ / c.readBack), std::string("new\0data", 8));
    EXPECT_EQ(Entries(), c.entries) << "links stay links, no temporary file stays behind";
  }
}

TEST_F(AtomicFile, AReplacedFileKeepsItsMode) {
  // chmod below sets these modes exactly, but creating a file goes through the umask: under 022, a
  // new file asked for with 0664 comes out as 0644. Keeping the mode thus takes more than passing
  // it to open.
  for (const mode_t mode : {0600, 0640, 0755, 0664}) {
    SCOPED_TRACE(mode);
    const fs::path path = folder_ / "out.json";
    Put(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path.string(), "new", error)) << error;
    EXPECT_EQ(ModeOf(path) & 07777, mode);
    EXPECT_EQ(Read(path), "new");
  }
}

TEST_F(AtomicFile, AFifoIsWrittenDirectly) {
  const fs::path fifo = folder_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO for writing waits for a reader, so the reader must already be running in
  // another thread when the write starts. The string it fills is looked at only after join.
  std::thread reader([&] { received = Read(fifo); });
  std::string error;
  EXPECT_TRUE(WriteFileAtomically(fifo.string(), "through the pipe", error)) << error;
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  // Still a FIFO: the bytes went through it, and no regular file was renamed over its name.
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
  EXPECT_EQ(Entries(), std::set<std::string>{"pipe"});
}

TEST_F(AtomicFile, RefusalsNameThePathAndChangeNothing) {
  fs::create_directories(folder_ / "taken" / "inside");
  const fs::path fifo = folder_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {(folder_ / "missing" / "out.json").string(), "No such file or directory"},
      {(folder_ / "taken").string(), "Is a directory"},
      {(folder_ / "taken/").string(), "Is a directory"},
      {(folder_ / "pipe" / "x").string(), "Not a directory"},
  };
  // The check and the write must refuse each path with the same words, so a caller sees one
  // message whichever of the two finds the problem.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(c.path, "data", error));
    EXPECT_EQ(error, "cannot write '" + c.path + "': " + c.reason);
    OutputTarget target;
    // Emptied so that the comparison after CheckOutput cannot pass on the text the write left
    // there.
    error.clear();
    EXPECT_FALSE(CheckOutput(c.path, target, error));
    EXPECT_EQ(error, "cannot write '" + c.path + "': " + c.reason);
  }
  EXPECT_TRUE(fs::is_directory(folder_ / "taken" / "inside"));
  EXPECT_EQ(Entries(), (std::set<std::string>{"taken", "pipe"}));
}

TEST_F(AtomicFile, CheckingOpensNothing) {
  // A FIFO without a reader would block an open; a file would be emptied.
  const fs::path fifo = folder_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Put(folder_ / "kept.json", "kept");
  struct Case {
    std::string name;
    OutputTarget::Kind kind;
  };
  for (const Case& c :
       {Case{"pipe", OutputTarget::Stream}, Case{"kept.json", OutputTarget::RegularFile},
        Case{"new.json", OutputTarget::NewFile}}) {
    OutputTarget target;
    std::string error;
    ASSERT_TRUE(CheckOutput((folder_ / c.name).string(), target, error)) << error;
    EXPECT_EQ(target.kind, c.kind) << c.name;
  }
  EXPECT_EQ(Read(folder_ / "kept.json"), "kept");
  // new.json is not listed: finding that a path would be a new file must not create it.
  EXPECT_EQ(Entries(), (std::set<std::string>{"pipe", "kept.json"}));
}

// Runs body in a child process as the user nobody (when the tests run as
// root) and returns its exit status.
int AsAUser(const std::function<int()>& body) {
  // The child works on a copy of the memory, so nothing body changes or expects there reaches the
  // parent. Only the exit status comes back, which is why the bodies report by small numbers.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, because once the user id is given up the process no longer has the
    // right to change its group. 99 stands apart from the numbers the bodies return.
    if (::geteuid() == 0 && (::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0)) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal has no exit status; -1 cannot be mistaken for one, as those run from
  // 0 to 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(AtomicFile, AFileTheUserMayNotWriteIsRefusedAndKept) {
  // The folder is open to all, so that only the file's own mode refuses.
  ASSERT_EQ(::chmod(folder_.c_str(), 0777), 0);
  const fs::path readOnly = folder_ / "read-only.json";
  Put(readOnly, "precious");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  // Here the files' modes do not refuse: out.json is 0666, but its folder is 0555, so no name can
  // be added or replaced in it. new.json fails for the same reason.
  const fs::path closedFolder = folder_ / "closed";
  fs::create_directories(closedFolder);
  Put(closedFolder / "out.json", "kept");
  ASSERT_EQ(::chmod((closedFolder / "out.json").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(closedFolder.c_str(), 0555), 0);
  for (const fs::path& path : {readOnly, closedFolder / "out.json", closedFolder / "new.json"}) {
    SCOPED_TRACE(path);
    const int status = AsAUser([&] {
      std::string error;
      if (WriteFileAtomically(path.string(), "overwritten", error)) return 1;
      if (error == "cannot write '" + path.string() + "': Permission denied") return 0;
      return 2;
    });
    EXPECT_EQ(status, 0) << "1: written, 2: another message";
  }
  EXPECT_EQ(Read(readOnly), "precious");
  EXPECT_EQ(ModeOf(readOnly) & 07777, 0444u);
  EXPECT_EQ(Read(closedFolder / "out.json"), "kept");
  // Taking names out of a folder needs write permission on it, so without this TearDown could not
  // empty it unless run as root.
  ASSERT_EQ(::chmod(closedFolder.c_str(), 0755), 0);
}

TEST_F(AtomicFile, ParallelWritersLeaveOneWholeFile) {
  const fs::path path = folder_ / "out.json";
  std::vector<std::thread> writers;
  // Eight writers, 'a' to 'h', each write 20 times to the same path, every time 100000 copies of
  // their own letter. Bytes from two writes mixed together would show as two letters.
  for (char letter = 'a'; letter < 'a' + 8; ++letter) {
    writers.emplace_back([&path, letter] {
      std::string error;
      for (int round = 0; round < 20; ++round) {
        EXPECT_TRUE(WriteFileAtomically(path.string(), std::string(100000, letter), error))
            << error;
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  const std::string text = Read(path);
  // The size comes first and ends the test if wrong: a short file is caught here, and text[0]
  // below needs at least one byte.
  ASSERT_EQ(text.size(), 100000u);
  EXPECT_EQ(text.find_first_not_of(text[0]), std::string::npos) << "one writer's whole bytes";
  EXPECT_EQ(Entries(), std::set<std::string>{"out.json"});
}

TEST_F(AtomicFile, NamedDescriptorsAreWrittenAsTheyAreOpen) {
  const fs::path log = folder_ / "log";
  Put(log, "earlier\n");
  // With O_APPEND every write lands at the end of the file, whatever the offset. The three paths
  // below all lead to this descriptor, so "more" must appear three times after "earlier".
  const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(appending, 0);
  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  const std::string viaLink = (folder_ / "to-descriptor").string();
  fs::create_symlink("/dev/fd/" + std::to_string(appending), viaLink);
  std::string error;
  for (const std::string& path : {"/dev/fd/" + std::to_string(appending),
                                  "/proc/self/fd/" + std::to_string(appending), viaLink}) {
    EXPECT_TRUE(WriteFileAtomically(path, "more\n", error)) << path << ": " << error;
  }
  EXPECT_TRUE(WriteFileAtomically("/dev/fd/" + std::to_string(pipe[1]), "piped", error)) << error;
  // F_GETFD gives -1 on a closed descriptor, so a result of 0 or more shows that the write did not
  // close the one it was pointed at.
  EXPECT_GE(::fcntl(pipe[1], F_GETFD), 0) << "the caller's descriptor stays open";
  ::close(pipe[1]);
  // Filled with zeros, so the 5 bytes read are followed by a terminator and can be taken as a C
  // string.
  char received[16] = {};
  EXPECT_EQ(::read(pipe[0], received, sizeof received), 5);
  EXPECT_EQ(std::string(received), "piped");
  ::close(pipe[0]);
  ::close(appending);
  EXPECT_EQ(Read(log), "earlier\nmore\nmore\nmore\n") << "appended, never replaced";
  EXPECT_EQ(Entries(), (std::set<std::string>{"log", "to-descriptor"}));
}

// Runs command in the shell; whether it succeeded.
bool Shell(const std::string& command) {
  return std::system((command + " 2>/dev/null").c_str()) == 0;
}

TEST_F(AtomicFile, AReplacedFileKeepsItsAclAndExtendedAttributes) {
  const fs::path path = folder_ / "out.json";
  Put(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // Setting the attribute is also the probe for whether the file system has user attributes. The
  // value is 4 bytes without a terminator.
  if (::setxattr(path.c_str(), "user.origin", "kept", 4, 0) != 0) {
    GTEST_SKIP() << "no user attributes on this file system";
  }
  // A group that may only read under a mask that would let it write.
  ASSERT_TRUE(Shell("setfacl -m u:nobody:rw,g::r,m::rw '" + path.string() + "'"))
      << "setfacl (the acl package) is needed";
  const auto acl = [&] {
    std::string text;
    std::FILE* pipe = ::popen(("getfacl -cp '" + path.string() + "'").c_str(), "r");
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    if (pipe != nullptr) ::pclose(pipe);
    return text;
  };
  const std::string before = acl();
  // Makes sure the trap is set. With an ACL, the group bits of the mode show the mask, so stat
  // reports 0660 while the group itself may only read. Copying the mode alone would let the group
  // write.
  ASSERT_NE(before.find("group::r--"), std::string::npos) << before;
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path.string(), "new", error)) << error;
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(acl(), before);
  char value[16] = {};
  EXPECT_EQ(::getxattr(path.c_str(), "user.origin", value, sizeof value), 4);
  EXPECT_EQ(std::string(value), "kept");
  EXPECT_EQ(Entries(), std::set<std::string>{"out.json"});
}

TEST_F(AtomicFile, AFileThatCannotBeReplacedIsRefusedBeforeAnythingIsWritten) {
  // Open to all and sticky, as the system's temporary folder is.
  ASSERT_EQ(::chmod(folder_.c_str(), 01777), 0);
  const fs::path others = folder_ / "others.json";
  Put(others, "another user's");
  // Anyone may write into this file, but in a sticky folder only the owner of the file or of the
  // folder, or root, may replace the name. The refusal thus comes from the folder's rule, not the
  // file's mode.
  ASSERT_EQ(::chmod(others.c_str(), 0666), 0);
  // A file the user may write but whose attribute the user may not read.
  const fs::path secret = folder_ / "secret.json";
  Put(secret, "attributed");
  bool attributes = ::setxattr(secret.c_str(), "user.origin", "x", 1, 0) == 0;
  // Owned by nobody, the file passes the sticky rule, which leaves the attribute as the reason to
  // refuse. Mode 0222 then allows writing but not reading, and reading a user attribute needs read
  // permission.
  ASSERT_EQ(::chown(secret.c_str(), NobodyId, NobodyId), 0);
  ASSERT_EQ(::chmod(secret.c_str(), 0222), 0);
  struct Case {
    fs::path path;
    std::string reason;
  };
  std::vector<Case> cases = {
      {others, "it belongs to another user in a sticky folder, so it cannot be replaced"}};
  // Without user attributes on the file system there is nothing unreadable to keep, so the second
  // case is left out.
  if (attributes) {
    cases.push_back(
        {secret,
         "its extended attribute 'user.origin' cannot be read to be kept: Permission denied"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string expected = "cannot write '" + c.path.string() + "': " + c.reason;
    const int status = AsAUser([&] {
      OutputTarget target;
      std::string error;
      if (CheckOutput(c.path.string(), target, error) || error != expected) return 1;
      if (WriteFileAtomically(c.path.string(), "overwritten", error)) return 2;
      return error == expected ? 0 : 3;
    });
    EXPECT_EQ(status, 0) << "1: not refused by the check, 2: written, 3: another message";
  }
  EXPECT_EQ(Read(others), "another user's");
  ASSERT_EQ(::chmod(secret.c_str(), 0644), 0);
  EXPECT_EQ(Read(secret), "attributed");
  EXPECT_EQ(Entries(), (std::set<std::string>{"others.json", "secret.json"}));
}

TEST_F(AtomicFile, AnAppendOnlyFileIsRefusedBeforeAnythingIsWritten) {
  const fs::path path = folder_ / "log.txt";
  Put(path, "kept");
  // chattr doubles as the probe: it fails where the flag is not supported or may not be set, and
  // the test is skipped.
  if (!Shell("chattr +a '" + path.string() + "'")) {
    GTEST_SKIP() << "chattr +a needs a file system that has it, and the right to set it";
  }
  OutputTarget target;
  std::string error;
  EXPECT_FALSE(CheckOutput(path.string(), target, error));
  const std::string expected = "cannot write '" + path.string() +
                               "': it is append-only (chattr +a), so it cannot be replaced";
  EXPECT_EQ(error, expected);
  EXPECT_FALSE(WriteFileAtomically(path.string(), "new", error));
  EXPECT_EQ(error, expected);
  // The flag has to come off before the test ends, since an append-only file cannot be deleted,
  // even by root, and TearDown removes the folder.
  ASSERT_TRUE(Shell("chattr -a '" + path.string() + "'"));
  EXPECT_EQ(Read(path), "kept");
  EXPECT_EQ(Entries(), std::set<std::string>{"log.txt"});
}

// Killed while it writes, by a signal nothing can catch, a process leaves
// the old file as it was and nothing beside it.
TEST_F(AtomicFile, AWriterKilledMidwayLeavesNothingBehind) {
  // O_TMPFILE makes a file without a name, which the kernel discards when its last descriptor
  // closes. Where that is not supported, the test is skipped.
  const int probe = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (probe < 0) GTEST_SKIP() << "no unnamed files on this file system";
  ::close(probe);
  const fs::path path = folder_ / "out.json";
  Put(path, "old");
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing);
    // The first round leaves out.json in place. The second starts without it, so the folder must
    // then end up empty.
    if (!existing) fs::remove(path);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      // The child opens and writes in separate steps and then stops, so the kill finds the data
      // handed over but the output not finished.
      OutputFile file;
      std::string error;
      if (!file.Open(path.string(), error) || !file.Write(std::string(250000, 'x'), error)) {
        ::_exit(1);
      }
      // This byte tells the parent that Write has returned. The parent blocks on it before
      // killing, so the signal does not arrive ahead of the data.
      [[maybe_unused]] const ssize_t said = ::write(ready[1], "w", 1);
      ::pause();
      ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(Entries(), existing ? std::set<std::string>{"out.json"} : std::set<std::string>{});
    if (existing) {
      EXPECT_EQ(Read(path), "old");
    }
  }
}

}  // namespace
}  // namespace host
