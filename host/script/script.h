// SPDX-License-Identifier: GPL-2.0-or-later
// Scripts that drive the PC: one command a line, `at MS ACTION`, at virtual
// milliseconds after the program's start, non-decreasing from line to line.
//
//   key NAME | down NAME | up NAME          a key (NAME with shift+/ctrl+/alt+)
//   stick a|b X Y | stick a|b none          a joystick's position, or unplugged
//   button a1|a2|b1|b2 down|up              a joystick button
//   port present|absent|zeros               what answers at the game port
//   dump FILE | screenshot FILE             write the screen then
//
// A stick position is an integer 0..65535 (polls of a back-to-back loop until
// the line drops) or N% of a real stick's travel.  `#` starts a comment.  A
// UTF-8 byte order mark at the start is ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "emu/gameport.h"
#include "host/keyboard/pc_keys.h"

namespace host {

struct KeyAction {
  enum Kind { PressAndRelease, Press, Release } kind;
  KeyCombo combo;
};

// One axis's position: polls, or a fraction of the travel.
struct AxisPosition {
  bool isFraction;
  uint32_t polls;
  double fraction;
};

struct StickAction {
  emu::Stick stick;
  bool plugged;  // false: `none`, the positions are unused
  AxisPosition x;
  AxisPosition y;
};

struct ButtonAction {
  emu::Stick stick;
  int button;  // 0 or 1 of that stick
  bool down;
};

struct PortAction {
  emu::PortState state;
};

struct WriteAction {
  enum Kind { Dump, Screenshot } kind;
  std::string path;
};

using ScriptAction = std::variant<KeyAction, StickAction, ButtonAction, PortAction, WriteAction>;

struct ScriptCommand {
  uint64_t atMs;
  int line;
  ScriptAction action;
};

// Bounds that no real script comes near (a long recorded run still fits),
// so that a script read from a device cannot take the host's memory.
constexpr size_t MaximumScriptBytes = size_t{64} << 20;
constexpr size_t MaximumLineBytes = 4096;

struct Script {
  std::vector<ScriptCommand> commands;
};

// Parses a script's text.  On a fault returns false with error set to
// "FILE:LINE: message", fileName being the name to show.
bool ParseScript(std::string_view text, std::string_view fileName, Script& script,
                 std::string& error);

// Reads and parses a script file; an unreadable file gives an error naming
// --script and the file.
bool LoadScript(const std::string& path, Script& script, std::string& error);

}  // namespace host
