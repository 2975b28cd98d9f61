#include "host/host_main.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/options.h"
#include "host/sdl/sdl_sticks.h"
#include "host/session.h"

namespace host {

int HostMain(int argc, char** argv, const Program& program) {
  // An output to a pipe whose reader has gone fails as a write (exit 74)
  // instead of killing the process.
  ::signal(SIGPIPE, SIG_IGN);
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv, program.name);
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
  if (parsed.options->listJoysticks) return ListSdlJoysticks();
  std::string joystickError;
  if (!HostHasJoysticks(parsed.options->joystick, joystickError)) {
    std::fprintf(stderr, "%s: %s\n", std::string(program.name).c_str(), joystickError.c_str());
    return UsageExitStatus;
  }
  return RunSession(*parsed.options, program);
}

}  // namespace host
