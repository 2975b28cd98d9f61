// SPDX-License-Identifier: GPL-2.0-or-later
// SDL is loaded only when a run needs it: a front end, the host's joysticks.
// Asking for help or the version, and scripted runs without a front end,
// never load it; the dynamic loader's own report (LD_DEBUG=libs) tells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/run_executable.h"

namespace {

using harness::FreshFolder;
using harness::RunExecutable;

// An environment variable set for the life of the object, restored after.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SdlLoading, OnlyRunsThatNeedSdlLoadIt) {
  struct Case {
    const char* arguments;
    bool loadsSdl;
  };
  const Case cases[] = {
      {"--version", false},
      {"--help", false},
      {"--script script.txt --display none", false},
      // No display and no terminal: the run has no front end.
      {"--script script.txt", false},
      {"--list-joysticks", true},
      // A host joystick named is looked for before the run.
      {"--joystick 7 --script script.txt --display none", true},
  };
  const auto folder = FreshFolder("sdl_loading");
  std::ofstream(folder / "script.txt") << "at 300 key f10\n";
  const ScopedVariable noDisplay("DISPLAY", nullptr);
  const ScopedVariable noWayland("WAYLAND_DISPLAY", nullptr);
  const ScopedVariable report("LD_DEBUG", "libs");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto run = RunExecutable(STICKMON_EXE, c.arguments, folder);
    // The loader reports every library it opens: the C++ runtime always.
    ASSERT_NE(run.standardError.find("libstdc++"), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError.find("libSDL2") != std::string::npos, c.loadsSdl);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
