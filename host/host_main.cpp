#include "host/host_main.h"

// Placeholder until options, scripts and dumps are written.
namespace host {
int HostMain(int, char**, const Program& program) {
  const emu::MachineSpec* spec = emu::FindMachine("vga");
  emu::Machine machine(*spec);
  PrepareStartScreen(machine, spec->defaultStartMode, 0x07, program.name);
  RunOutcome outcome = RunProgram(machine, program.entry, 600 * emu::NsPerSecond);
  return outcome.exitCode ? *outcome.exitCode : 124;
}
}  // namespace host
