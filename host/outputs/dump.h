// SPDX-License-Identifier: GPL-2.0-or-later
// The screen state as JSON: program, end, mode, cursor, text cells and their
// attributes, speaker.  Keys come in a fixed order so that dumps of the same
// run compare byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "emu/machine.h"

namespace host {

// UTF-8 of one code page 437 character as the screen shows it.
std::string Cp437ToUtf8(uint8_t character);

// The dump document, one line per screen row.
std::string ScreenDump(const emu::Machine& machine, std::string_view programName);

// Writes the dump to path whole or not at all; false with a one-line error.
bool WriteDump(const std::string& path, const emu::Machine& machine, std::string_view programName,
               std::string& error);

}  // namespace host
