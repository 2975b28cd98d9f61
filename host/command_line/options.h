// SPDX-License-Identifier: GPL-2.0-or-later
// The command line of trimscope and stickmon: every option belongs to the
// emulated machine or the host; the program itself takes no arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "emu/machine_models.h"
#include "host/common/exit_status.h"
#include "host/frontend/frontend.h"

namespace host {

constexpr uint64_t DefaultTimeoutMs = 600000;
constexpr uint8_t DefaultStartAttribute = 0x07;

struct Options {
  const emu::MachineModel* machineModel = nullptr;
  uint8_t startMode = 0;
  uint8_t startAttribute = DefaultStartAttribute;
  DisplayKind display = DisplayKind::Auto;
  JoystickChoice joystick;
  bool joystickGiven = false;
  std::string scriptPath;
  bool realtime = false;
  uint64_t timeoutMs = DefaultTimeoutMs;
  bool timeoutGiven = false;
  std::string dumpPath;
  std::string screenshotPath;
  std::string toneLogPath;
  // What the person does in an interactive run, written as a script.
  std::string recordPath;
  // The tone is not played (a host key turns it on).
  bool mute = false;
  // Name the host's joysticks and leave, instead of a run.
  bool listJoysticks = false;
};

// What the command line asks for: a run with these options, or to leave at
// once with an exit status (help, version, bad input) after printing
// standardOutput or the one-line error on standard error.
struct ParsedCommandLine {
  std::optional<Options> options;
  int exitStatus = 0;
  std::string standardOutput;
  std::string error;
};

// defaultStickB: joystick B without --stick-b or --centred-b.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::string_view programName,
                                   StickB defaultStickB = StickB::Absent);

// "3", "0x12", "0X0f": a byte in decimal or hexadecimal.
std::optional<uint8_t> ParseByte(std::string_view text);

}  // namespace host
