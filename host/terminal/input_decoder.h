// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's input bytes as PC keys and mouse reports.
//
// Terminals send a key as a character, a control byte (Ctrl+letter is 1 to
// 26) or an escape sequence: CSI (ESC [) with parameters for the cursor and
// function keys (modifiers as the second parameter, 1 + Shift 1 + Alt 2 +
// Ctrl 4), SS3 (ESC O) for F1-F4 and the cursor keys in application mode,
// ESC before a character for Alt.  Mouse reports come as SGR sequences
// (ESC [ < b ; x ; y M or m) or the older ESC [ M b x y.  A lone ESC is the
// Esc key once nothing has followed it for a moment (Flush).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/keyboard/pc_keys.h"

namespace host {

struct TerminalInput {
  enum Kind { Key, Mouse } kind = Key;
  KeyCombo key{};  // Key: the PC key and the modifiers held around it
  int column = 0;  // Mouse: the 1-based cell under the pointer
  int row = 0;
  bool left = false;  // Mouse: buttons held after this report
  bool right = false;
};

class InputDecoder {
 public:
  void Feed(std::string_view bytes, std::vector<TerminalInput>& out);
  // Nothing more has come: a sequence left unfinished is taken as typed keys
  // (a lone ESC is the Esc key).
  void Flush(std::vector<TerminalInput>& out);
  bool Pending() const { return !buffer_.empty(); }

 private:
  // Decodes one token at the start of buffer_; returns the bytes it used, 0
  // when the token is not complete yet.
  size_t DecodeOne(std::vector<TerminalInput>& out, bool final);
  size_t DecodeCsi(std::vector<TerminalInput>& out, bool final);
  size_t DecodeMouse(std::vector<TerminalInput>& out, bool final);
  void Mouse(int button, bool release, int column, int row, std::vector<TerminalInput>& out);

  std::string buffer_;
  bool left_ = false;
  bool right_ = false;
};

}  // namespace host
