// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/frontend/host_keys.h"

#include <optional>
#include <string_view>
#include <utility>

namespace host {

namespace {

struct Binding {
  std::string_view key;
  HostCommand command;
};

constexpr Binding Bindings[] = {
    {"left", HostCommand::StickLeft}, {"right", HostCommand::StickRight},
    {"up", HostCommand::StickUp},     {"down", HostCommand::StickDown},
    {"c", HostCommand::StickCentre},  {"1", HostCommand::Button1},
    {"2", HostCommand::Button2},      {"m", HostCommand::Mute},
    {"q", HostCommand::Quit},         {"pgup", HostCommand::LookUp},
    {"pgdn", HostCommand::LookDown},  {"f", HostCommand::Follow},
    {"f11", HostCommand::FullScreen},
};

// Empty means that the key has no command, which KeyDown and KeyRepeat treat differently: the
// first ends the host's keys, the second just swallows the repeat.
std::optional<HostCommand> CommandOf(uint8_t scanCode) {
  for (const Binding& binding : Bindings) {
    if (ScanCodeOf(binding.key) == scanCode) return binding.command;
  }
  return std::nullopt;
}

}  // namespace

bool IsModifier(uint8_t scanCode) {
  return scanCode == ScanCtrl || scanCode == ScanLeftShift || scanCode == ScanAlt ||
         scanCode == ScanCodeOf("rshift");
}

// Codes from 128 up have no place in taken_ and go to the PC. Each path that returns true also
// marks the key there, which is how KeyRepeat and KeyUp know whose it is.
bool HostKeys::KeyDown(uint8_t scanCode, bool ctrl, bool shift, std::vector<HostKeyEvent>& events) {
  if (scanCode >= taken_.size()) return false;
  // Modifiers always reach the PC, so that what it holds stays as the
  // keyboard holds it.
  if (IsModifier(scanCode)) return false;
  // Tested before active_, so pressing the prefix again while the host's keys are on is swallowed
  // too and leaves them on.
  if (ctrl && scanCode == HostPrefixScanCode) {
    active_ = true;
    taken_[scanCode] = true;
    return true;
  }
  if (!active_) return false;
  // Esc and Enter only end the host's keys: neither reaches the program,
  // where both would do something.
  if (scanCode == ScanCodeOf("esc") || scanCode == ScanCodeOf("enter")) {
    active_ = false;
    taken_[scanCode] = true;
    return true;
  }
  // The key that ends the mode here is not marked in taken_, so its repeats and release reach the
  // PC along with its press.
  const std::optional<HostCommand> command = CommandOf(scanCode);
  if (!command) {
    // Any other key is the program's again, and so are the keys after it.
    active_ = false;
    return false;
  }
  taken_[scanCode] = true;
  events.push_back(HostKeyEvent{*command, shift});
  // Other commands leave the mode on, so one prefix serves a whole series, such as left, left, 1.
  if (*command == HostCommand::Quit) active_ = false;
  return true;
}

bool HostKeys::KeyRepeat(uint8_t scanCode, bool shift, std::vector<HostKeyEvent>& events) {
  // Ownership is decided by the press, not by active_: a key already held for the program when the
  // prefix is typed goes on repeating to the program.
  if (scanCode >= taken_.size() || !taken_[scanCode]) return false;
  const std::optional<HostCommand> command = CommandOf(scanCode);
  // The prefix, Esc and Enter are taken but have no command, so their repeats vanish without an
  // event.
  if (!command) return true;
  switch (*command) {
    case HostCommand::StickLeft:
    case HostCommand::StickRight:
    case HostCommand::StickUp:
    case HostCommand::StickDown:
    case HostCommand::LookUp:
    case HostCommand::LookDown:
      events.push_back(HostKeyEvent{*command, shift});
      break;
    // A held m or f11 adds no further event, as a toggle would otherwise flip with each repeat.
    default:
      break;
  }
  return true;
}

// Clearing the mark makes the next press start afresh. With left held while Esc ends the mode,
// left's release is still the host's, so the PC sees no release without a press.
bool HostKeys::KeyUp(uint8_t scanCode) {
  if (scanCode >= taken_.size() || !taken_[scanCode]) return false;
  taken_[scanCode] = false;
  return true;
}

std::string HostKeysLine(bool active, bool muted, bool fullScreen) {
  // The mute entry names what the key will do next, not the present state: "m sound" while muted.
  const std::string last = std::string(muted ? "m sound" : "m mute") + ", q quit" +
                           (fullScreen ? ", F11 full screen" : "");
  if (active) {
    return "HOST KEYS: arrows stick A (Shift finer), c centre, 1 2 buttons, " + last;
  }
  return "Ctrl+]: arrows stick A, 1 2 buttons, " + last;
}

std::string EndedLine(const std::string& programName, int exitStatus) {
  return programName + " ended with exit status " + std::to_string(exitStatus) +
         ": press a key to leave";
}

}  // namespace host
