// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/running/host_main.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/command_line/options.h"
#include "host/running/session.h"
#include "host/sdl/sdl_loader.h"

namespace host {

int HostMain(int argc, char** argv, const Program& program) {
  // An output to a pipe whose reader has gone fails as a write (exit 74)
  // instead of killing the process.
  ::signal(SIGPIPE, SIG_IGN);
  const ParsedCommandLine parsed =
      ParseCommandLine(argc, argv, program.name, program.defaultStickB);
  if (!parsed.options) {
    if (!parsed.standardOutput.empty()) {
      // Help or version: a full disk or a closed pipe must not pass as done.
      const bool written =
          std::fputs(parsed.standardOutput.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
      if (!written) {
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n",
                     std::string(program.name).c_str(), std::strerror(errno));
        return OutputFailedExitStatus;
      }
    }
    if (!parsed.error.empty()) std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return parsed.exitStatus;
  }
  const std::string name(program.name);
  // SDL is loaded only for the host's joysticks and for a front end.
  const bool sticksNamed = parsed.options->joystick.kind == JoystickChoice::Indices;
  if (parsed.options->listJoysticks || sticksNamed) {
    std::string error;
    const SdlLibrary* sdl = LoadSdl(error);
    if (sdl == nullptr) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      return UnavailableExitStatus;
    }
    if (parsed.options->listJoysticks) {
      if (sdl->listJoysticks(error)) return 0;
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      return UnavailableExitStatus;
    }
    if (!sdl->hostHasJoysticks(parsed.options->joystick, error)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      return UsageExitStatus;
    }
  }
  return RunSession(*parsed.options, program);
}

}  // namespace host
