// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/input_decoder.h"

#include <algorithm>
#include <array>
#include <optional>

namespace host {

namespace {

constexpr char Escape = 0x1B;
constexpr char Delete = 0x7F;
// Ctrl+\ has no PC meaning of its own in a terminal: it stands for
// Ctrl-Break, which terminals cannot send.
constexpr char CtrlBackslash = 0x1C;
// Checked against the index of the byte being read, so a sequence that never ends cannot keep the
// decoder waiting and the buffer growing.
constexpr size_t LongestSequence = 32;
// Modifier parameter bits (the parameter is 1 + these).
constexpr int ShiftBit = 1;
constexpr int AltBit = 2;
constexpr int CtrlBit = 4;
// Counts as Alt in KeyInput, so a parameter of 9 (8 + 1) gives the same key as 3 (2 + 1).
constexpr int MetaBit = 8;
// SGR mouse button field.
constexpr int ButtonMask = 3;
constexpr int MotionBit = 32;
constexpr int WheelBit = 64;
constexpr int X10Offset = 32;

// Parameters and mouse coordinates stop growing here: no terminal sends
// more, and a longer run of digits must not overflow.
constexpr int MaximumParameter = 65535;

// Clamping after each digit keeps the next multiplication within int: 6553 followed by 9 would be
// 65539 and becomes 65535, and further digits leave it there.
void AddDigit(int& value, char digit) {
  value = std::min(value * 10 + (digit - '0'), MaximumParameter);
}

// A name that ParseKeyCombo rejects leaves the input's key as default constructed, so callers pass
// known names or check first.
TerminalInput KeyInput(std::string_view name, int modifiers = 0) {
  TerminalInput input;
  input.kind = TerminalInput::Key;
  const std::optional<KeyCombo> combo = ParseKeyCombo(name);
  if (combo) input.key = *combo;
  // The name may already carry a modifier, as shift+tab does; a code already in the list is not
  // added twice.
  auto hold = [&input](uint8_t code) {
    for (uint8_t held : input.key.modifiers) {
      if (held == code) return;
    }
    input.key.modifiers.push_back(code);
  };
  if (modifiers & CtrlBit) hold(ScanCtrl);
  if (modifiers & (AltBit | MetaBit)) hold(ScanAlt);
  if (modifiers & ShiftBit) hold(ScanLeftShift);
  return input;
}

// The key of a CSI sequence ending in final with first parameter p.
std::optional<std::string_view> CsiKey(char final, int p) {
  // Only '~' looks at p; the letters name their key alone. The views returned point at literals,
  // so they outlive the call.
  switch (final) {
    case 'A':
      return "up";
    case 'B':
      return "down";
    case 'C':
      return "right";
    case 'D':
      return "left";
    case 'H':
      return "home";
    case 'F':
      return "end";
    case 'P':
      return "f1";
    case 'Q':
      return "f2";
    case 'R':
      return "f3";
    case 'S':
      return "f4";
    case 'Z':
      return "shift+tab";
    case '~':
      break;
    default:
      return std::nullopt;
  }
  static constexpr std::array<std::pair<int, std::string_view>, 20> Tilde = {{
      {1, "home"}, {2, "ins"}, {3, "del"}, {4, "end"},  {5, "pgup"}, {6, "pgdn"}, {7, "home"},
      {8, "end"},  {11, "f1"}, {12, "f2"}, {13, "f3"},  {14, "f4"},  {15, "f5"},  {17, "f6"},
      {18, "f7"},  {19, "f8"}, {20, "f9"}, {21, "f10"}, {23, "f11"}, {24, "f12"},
  }};
  for (const auto& [number, name] : Tilde) {
    if (number == p) return name;
  }
  return std::nullopt;
}

// The key of a single byte, or nothing for bytes that are no key.
std::optional<TerminalInput> ByteKey(unsigned char byte, int modifiers) {
  // These tests must come before the Ctrl+letter range below, which also contains 8, 9, 10 and 13:
  // Ctrl+H, Ctrl+I, Ctrl+J and Ctrl+M arrive as the same bytes as Backspace, Tab and Enter and are
  // taken as those keys.
  if (byte == '\r' || byte == '\n') return KeyInput("enter", modifiers);
  if (byte == '\t') return KeyInput("tab", modifiers);
  if (byte == Delete || byte == '\b') return KeyInput("backspace", modifiers);
  if (byte == ' ') return KeyInput("space", modifiers);
  if (byte == Escape) return KeyInput("esc", modifiers);
  if (byte == static_cast<unsigned char>(CtrlBackslash))
    return KeyInput("break", modifiers | CtrlBit);
  if (byte == 0) return KeyInput("space", modifiers | CtrlBit);
  // Byte 3 gives 'a' + 2, so "c" with Ctrl.
  if (byte >= 1 && byte <= 26) {
    const char letter = static_cast<char>('a' + byte - 1);
    return KeyInput(std::string_view(&letter, 1), modifiers | CtrlBit);
  }
  // Ctrl+] starts the host's keys, which the core takes.
  if (byte == 0x1D) return KeyInput("]", modifiers | CtrlBit);
  if (byte == 0x1E) return KeyInput("6", modifiers | CtrlBit);
  if (byte == 0x1F) return KeyInput("-", modifiers | CtrlBit);
  if (byte > ' ' && byte < Delete) {
    const char c = static_cast<char>(byte);
    // Without this check a character that names no key would still be sent, as an input with an
    // empty key.
    if (!ParseKeyCombo(std::string_view(&c, 1))) return std::nullopt;
    return KeyInput(std::string_view(&c, 1), modifiers);
  }
  return std::nullopt;
}

// A stray continuation byte (0x80 to 0xBF) counts as length 1, so it is dropped by itself.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void InputDecoder::Feed(std::string_view bytes, std::vector<TerminalInput>& out) {
  buffer_.append(bytes);
  while (!buffer_.empty()) {
    const size_t used = DecodeOne(out, false);
    // Zero means the sequence is incomplete: its bytes stay in the buffer and are decoded again
    // from the start with the next ones. ESC in one call and "[A" in the next still make one "up".
    if (used == 0) return;
    buffer_.erase(0, used);
  }
}

void InputDecoder::Flush(std::vector<TerminalInput>& out) {
  while (!buffer_.empty()) {
    size_t used = DecodeOne(out, true);
    if (used == 0) {
      // An unfinished sequence: its ESC was the Esc key, the rest typing.
      out.push_back(KeyInput("esc"));
      // Only the ESC goes, so the loop always advances; an unfinished ESC [ becomes Esc and then
      // the key "[".
      used = 1;
    }
    buffer_.erase(0, used);
  }
}

size_t InputDecoder::DecodeOne(std::vector<TerminalInput>& out, bool final) {
  const unsigned char first = static_cast<unsigned char>(buffer_[0]);
  if (first == static_cast<unsigned char>(Escape)) {
    // A lone ESC may be the Esc key or the start of a sequence; only more bytes or Flush can tell.
    if (buffer_.size() < 2) return 0;
    const char second = buffer_[1];
    if (second == '[') return DecodeCsi(out, final);
    if (second == 'O') {
      if (buffer_.size() < 3) return 0;
      if (const std::optional<std::string_view> key = CsiKey(buffer_[2], 0)) {
        out.push_back(KeyInput(*key));
      }
      return 3;
    }
    if (second == Escape) {
      out.push_back(KeyInput("esc"));
      // The second ESC stays, as it may begin a sequence of its own: ESC ESC [ A gives Esc, then
      // up.
      return 1;
    }
    // ESC before a key is Alt with that key.
    const unsigned char next = static_cast<unsigned char>(second);
    if (std::optional<TerminalInput> key = ByteKey(next, AltBit)) out.push_back(*key);
    return 2;
  }
  // Characters beyond ASCII are no keys here; they are consumed whole without output. At a flush a
  // cut-off one is dropped as far as it came.
  if (first >= 0x80) {
    const size_t length = Utf8Length(first);
    if (buffer_.size() < length && !final) return 0;
    return std::min(length, buffer_.size());
  }
  if (std::optional<TerminalInput> key = ByteKey(first, 0)) out.push_back(*key);
  return 1;
}

size_t InputDecoder::DecodeCsi(std::vector<TerminalInput>& out, bool final) {
  if (buffer_.size() < 3) return 0;
  if (buffer_[2] == '<' || buffer_[2] == 'M') return DecodeMouse(out, final);
  if (buffer_[2] == '[') {
    // The Linux console's F1-F5: ESC [ [ A to E.
    if (buffer_.size() < 4) return 0;
    // ESC [ [ C gives 'C' - 'A' = 2, so "f3".
    const int number = buffer_[3] - 'A';
    if (number >= 0 && number < 5) {
      std::string name = std::to_string(number + 1);
      name.insert(name.begin(), 'f');
      out.push_back(KeyInput(name));
    }
    return 4;
  }
  std::array<int, 4> parameters{};
  size_t count = 0;
  bool any = false;
  // ESC [ 1 ; 5 C stores 1 and 5; 5 - 1 is CtrlBit, so it is Ctrl with right. An absent or zero
  // second parameter means no modifiers. Parameters past the fourth are counted but not stored,
  // and other bytes from 0x20 to 0x3F are skipped. A byte that cannot belong to a sequence, such
  // as a new ESC, stays in the buffer to be decoded by itself.
  for (size_t i = 2; i < buffer_.size(); ++i) {
    const char c = buffer_[i];
    if (c >= '0' && c <= '9') {
      if (count < parameters.size()) AddDigit(parameters[count], c);
      any = true;
    } else if (c == ';') {
      ++count;
    } else if (c >= 0x40 && c <= 0x7E) {
      const int modifiers = count >= 1 && parameters[1] > 0 ? parameters[1] - 1 : 0;
      const int p = any ? parameters[0] : 0;
      if (const std::optional<std::string_view> key = CsiKey(c, p)) {
        out.push_back(KeyInput(*key, modifiers));
      }
      // A complete sequence is consumed even when it names no known key, so its bytes are not
      // taken for typing.
      return i + 1;
    } else if (c < 0x20 || c > 0x3F) {
      // Not a sequence after all: drop what was read.
      return i;
    }
    if (i > LongestSequence) return i;
  }
  return 0;
}

size_t InputDecoder::DecodeMouse(std::vector<TerminalInput>& out, bool) {
  if (buffer_[2] == 'M') {
    // This form has no final byte: exactly three bytes follow the M, each sent with X10Offset
    // added.
    if (buffer_.size() < 6) return 0;
    const int button = static_cast<unsigned char>(buffer_[3]) - X10Offset;
    // A coordinate byte below the offset is no cell: the edge instead.
    const int column = std::max(static_cast<unsigned char>(buffer_[4]) - X10Offset, 0);
    const int row = std::max(static_cast<unsigned char>(buffer_[5]) - X10Offset, 0);
    // Low bits of 3 mean a release here, without saying of which button.
    Mouse(button, (button & ButtonMask) == ButtonMask, column, row, out);
    return 6;
  }
  std::array<int, 3> values{};
  size_t count = 0;
  for (size_t i = 3; i < buffer_.size(); ++i) {
    const char c = buffer_[i];
    if (c >= '0' && c <= '9') {
      if (count < values.size()) AddDigit(values[count], c);
    } else if (c == ';') {
      ++count;
    } else if (c == 'M' || c == 'm') {
      // This form names the button on release too, by a small m: ESC [ < 0 ; 10 ; 5 M presses left
      // at column 10, row 5, and the same with m lets it go.
      Mouse(values[0], c == 'm', values[1], values[2], out);
      return i + 1;
    } else {
      return i;
    }
    if (i > LongestSequence) return i;
  }
  return 0;
}

void InputDecoder::Mouse(int button, bool release, int column, int row,
                         std::vector<TerminalInput>& out) {
  // Wheel and motion reports leave the held buttons as they were, so a drag goes on reporting the
  // button pressed at its start.
  if ((button & WheelBit) == 0 && (button & MotionBit) == 0) {
    const int which = button & ButtonMask;
    if (which == ButtonMask) {
      // No button is named, so both count as released.
      left_ = right_ = false;
    } else if (which == 0) {
      left_ = !release;
    } else if (which == 2) {
      right_ = !release;
    }
  }
  // Each report gives an input, even when no button changed, with the position and the buttons
  // held after it.
  TerminalInput input;
  input.kind = TerminalInput::Mouse;
  input.column = column;
  input.row = row;
  input.left = left_;
  input.right = right_;
  out.push_back(input);
}

}  // namespace host
