// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up, window, colours, cursor placing, clearing and the exit of the
// console.
//
//   INT 10h AH=00h  set video mode AL
//   INT 10h AH=02h  cursor of page BH to row DH, column DL
//   INT 10h AH=06h  scroll the window CH,CL..DH,DL up AL rows (0: clear),
//                   filling with attribute BH
//   INT 10h AH=08h  character AL and attribute AH at the cursor of page BH
//   INT 10h AH=0Fh  current mode AL, columns AH
//   INT 10h AX=1130h  font information: rows - 1 in DL (EGA and later)
#include "trimscope/console.h"

#include "pc/pc.h"
#include "trimscope/console_state.h"

namespace trimscope {

ConsoleState Console;

namespace {

constexpr uint8_t ServiceSetMode = 0x00;
constexpr uint8_t ServiceSetCursor = 0x02;
constexpr uint8_t ServiceScrollUp = 0x06;
constexpr uint8_t ServiceReadCell = 0x08;
constexpr uint8_t ServiceGetMode = 0x0F;
constexpr uint16_t FontInformation = 0x1130;
constexpr uint8_t ColourTextMode = 3;
constexpr uint8_t DefaultRows = 25;
constexpr uint8_t BlinkBit = 0x80;
constexpr uint8_t BackgroundBits = 0x70;
constexpr uint8_t ForegroundBits = 0x0F;

bool IsTextMode(uint8_t mode) { return mode <= 3 || mode == 7; }

uint8_t CurrentMode(uint8_t& columns) {
  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceGetMode, 0);
  pc::Interrupt(VideoInterrupt, r);
  columns = pc::HighByte(r.ax);
  return static_cast<uint8_t>(pc::LowByte(r.ax) & 0x7F);
}

}  // namespace

void ConsoleStart() {
  uint8_t columns = 0;
  if (!IsTextMode(CurrentMode(columns))) {
    pc::Registers r{};
    r.ax = pc::MakeWord(ServiceSetMode, ColourTextMode);
    pc::Interrupt(VideoInterrupt, r);
    CurrentMode(columns);
  }

  // The font service answers only on EGA-class BIOSes; elsewhere DL keeps
  // the 0 it was given and the screen has 25 rows.
  pc::Registers font{};
  font.ax = FontInformation;
  font.dx = 0;
  pc::Interrupt(VideoInterrupt, font);
  const uint8_t lastRow = pc::LowByte(font.dx) != 0 ? pc::LowByte(font.dx) : DefaultRows - 1;
  Console.Window = ConsoleWindowRect{0, 0, static_cast<uint8_t>(columns - 1), lastRow};

  pc::Registers cell{};
  cell.ax = pc::MakeWord(ServiceReadCell, 0);
  cell.bx = pc::MakeWord(DisplayPage, 0);
  pc::Interrupt(VideoInterrupt, cell);
  Console.Attribute = static_cast<uint8_t>(pc::HighByte(cell.ax) & ~BlinkBit);

  Console.DirectWrites = true;
  Console.PendingKey = 0;
  BreakFlag = 0;
  CalibratePause();
  HookBreak();
}

ConsoleWindowRect ConsoleWindow() { return Console.Window; }
uint8_t TextAttribute() { return Console.Attribute; }
void SetDirectScreenWrites(bool on) { Console.DirectWrites = on; }
bool DirectScreenWrites() { return Console.DirectWrites; }

void SetTextForeground(int16_t colour) {
  uint8_t value = static_cast<uint8_t>(static_cast<uint16_t>(colour) & 0xFF);
  if (value > ForegroundBits) value = static_cast<uint8_t>((value & ForegroundBits) | BlinkBit);
  Console.Attribute = static_cast<uint8_t>((Console.Attribute & BackgroundBits) | value);
}

void SetTextBackground(int16_t colour) {
  const auto value = static_cast<uint8_t>((static_cast<uint16_t>(colour) & 0x07) << 4);
  Console.Attribute = static_cast<uint8_t>((Console.Attribute & ~BackgroundBits) | value);
}

void PlaceCursor(int16_t column, int16_t row) {
  const uint16_t c = static_cast<uint16_t>(column) & 0xFF;
  const uint16_t r = static_cast<uint16_t>(row) & 0xFF;
  if (c < 1 || c > 128 || r < 1 || r > 128) return;
  const uint16_t screenColumn = static_cast<uint16_t>(Console.Window.Left + c - 1);
  const uint16_t screenRow = static_cast<uint16_t>(Console.Window.Top + r - 1);
  if (screenColumn > Console.Window.Right || screenRow > Console.Window.Bottom) return;
  pc::Registers regs{};
  regs.ax = pc::MakeWord(ServiceSetCursor, 0);
  regs.bx = pc::MakeWord(DisplayPage, 0);
  regs.dx = pc::MakeWord(static_cast<uint8_t>(screenRow), static_cast<uint8_t>(screenColumn));
  pc::Interrupt(VideoInterrupt, regs);
}

void ClearWindow() {
  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceScrollUp, 0);
  r.bx = pc::MakeWord(Console.Attribute, 0);
  r.cx = pc::MakeWord(Console.Window.Top, Console.Window.Left);
  r.dx = pc::MakeWord(Console.Window.Bottom, Console.Window.Right);
  pc::Interrupt(VideoInterrupt, r);
  PlaceCursor(1, 1);
}

void ExitProgram(uint8_t exitCode) {
  UnhookBreak();
  pc::Exit(exitCode);
}

}  // namespace trimscope
