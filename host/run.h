// Running a program's entry procedure on an emulated PC.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "emu/machine.h"

namespace host {

using ProgramEntry = void (*)();

// Joystick B while no host joystick drives it in an interactive run.
enum class StickB {
  // Not attached: its axis lines never drop.
  Absent,
  // A stick resting in the middle, buttons up: a program that times all
  // four axes one after the other does not wait out B's lines.
  Centred,
};

struct Program {
  std::string_view name;  // "trimscope", "stickmon"
  ProgramEntry entry;
  // What a person with one stick expects of the program.
  StickB defaultStickB = StickB::Absent;
};

struct RunOutcome {
  // The program's own exit code, when it ended by itself.
  std::optional<uint8_t> exitCode;
  // Set when the host stopped it: a time-out or the user leaving.
  std::optional<emu::StopReason> stopped;
};

// The DOS prompt line of the start-up screen: C:\>TRIMSCOPE.
std::string PromptLine(std::string_view programName);

// Puts the start-up screen on the machine (the mode, blank in the attribute,
// the prompt on row 1, the cursor at row 2, column 1).  False if the machine
// cannot show that mode.
bool PrepareStartScreen(emu::Machine& machine, uint8_t mode, uint8_t attribute,
                        std::string_view programName);

// Runs the program until it exits, or until virtual time reaches stopAtNs
// (emu::NeverNs for no limit) or the host stops it.
RunOutcome RunProgram(emu::Machine& machine, ProgramEntry entry, emu::TimeNs stopAtNs);

}  // namespace host
