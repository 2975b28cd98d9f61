#include "host/host_main.h"

#include <cstdio>

#include "host/options.h"
#include "host/session.h"
#include "host/window/joysticks.h"

namespace host {

int HostMain(int argc, char** argv, const Program& program) {
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv, program.name);
  if (!parsed.options) {
    if (!parsed.standardOutput.empty()) std::fputs(parsed.standardOutput.c_str(), stdout);
    if (!parsed.error.empty()) std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return parsed.exitStatus;
  }
  if (parsed.options->listJoysticks) return ListJoysticks();
  return RunSession(*parsed.options, program);
}

}  // namespace host
