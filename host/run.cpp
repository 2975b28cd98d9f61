/*
 * Prepares the start-up screen and runs an entry procedure to its end, with the time limit placed
 * on the machine as a scheduled event.
 */
#include "host/run.h"

#include <cctype>
#include <string>

namespace host {

std::string PromptLine(std::string_view programName) {
  std::string line = "C:\\>";
  // toupper is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char c : programName) line += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return line;
}

bool PrepareStartScreen(emu::Machine& machine, uint8_t mode, uint8_t attribute,
                        std::string_view programName) {
  return machine.Display().SetUpStartScreen(mode, attribute, PromptLine(programName));
}

RunOutcome RunProgram(emu::Machine& machine, ProgramEntry entry, emu::TimeNs stopAtNs) {
  if (stopAtNs != emu::NeverNs) {
    machine.ScheduleAt(stopAtNs, [&machine] { machine.RequestStop(emu::StopReason::TimedOut); });
  }
  const emu::ProgramEnd end = machine.RunProgram([&machine, entry] {
    entry();
    // A program that returns from its entry ends as DOS would end it.
    machine.Exit(0);
  });
  return RunOutcome{end.exitCode, end.stopped};
}

}  // namespace host
