// SPDX-License-Identifier: GPL-2.0-or-later
// The introduction and the button test, on the text screen.
#include "gameport/gameport.h"
#include "trimscope/console.h"
#include "trimscope/labels.h"
#include "trimscope/phases.h"

namespace trimscope {

namespace {

constexpr int16_t Button1Row = 12;
constexpr int16_t Button2Row = 13;
constexpr int16_t ReleasedBackground = 1;
constexpr int16_t ReleasedForeground = 7;
constexpr int16_t PressedBackground = 3;
constexpr int16_t PressedForeground = 15;
// Zero can stand for no key because neither the ESC test nor the G test matches it; the 0 that
// GetKey returns first for an extended key falls through the same way.
constexpr uint8_t NoKey = 0;
constexpr uint8_t EscapeKey = 27;
constexpr uint8_t GoKey = 'G';
constexpr uint8_t LeaveExitCode = 2;

void DrawLabel(const char* text, int16_t row, bool pressed) {
  if (pressed) {
    WriteCentered(text, row, PressedBackground, PressedForeground);
  } else {
    WriteCentered(text, row, ReleasedBackground, ReleasedForeground);
  }
}

// Folds only a to z, so 'g' (103) becomes 'G' (71) while ESC (27) passes through unchanged.
uint8_t UpperCase(uint8_t code) {
  return code >= 'a' && code <= 'z' ? static_cast<uint8_t>(code - 32) : code;
}

}  // namespace

void ShowIntro() {
  WriteLine("Trimscope - a graphical joystick calibrating tool");
  WriteLine();
  WriteLine("Trimscope will find the highest resolution graphics mode possible and use");
  WriteLine("it for maximum precision.  Supports AT&T (Olivetti), CGA, EGA, MCGA, and");
  WriteLine("VGA graphics cards.");
  WriteLine();
  WriteLine("Your joystick should be in a locked (ie. NON-\"freefloating\") position.");
  WriteLine();
  WriteLine("Hit any key to begin.");
  GetKey();
}

void TestButtons() {
  ClearWindow();
  WriteLine("Press any or both of the joystick buttons to test their operation.");
  WriteLine("Hit \"g\" to go on with the test, <ESC> to leave.");
  WriteLine("(You need both buttons working to continue.)");
  DrawLabel("Button 1", Button1Row, false);
  DrawLabel("Button 2", Button2Row, false);
  uint8_t remembered = NoKey;
  for (;;) {
    // Both labels are redrawn on each pass, so they follow the buttons live. Each write ends in a
    // flush that acts on a pending Ctrl-Break, so the program can also end here, with exit code
    // 255.
    DrawLabel("Button 1", Button1Row, Button1Down());
    DrawLabel("Button 2", Button2Row, Button2Down());
    // GetKey blocks until a key arrives; asking first keeps the labels updating while no key is
    // pressed.
    if (KeyWaiting()) {
      remembered = UpperCase(GetKey());
      if (remembered == EscapeKey) ExitProgram(LeaveExitCode);
    }
    if (remembered == GoKey) return;
  }
}

}  // namespace trimscope
