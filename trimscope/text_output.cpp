// SPDX-License-Identifier: GPL-2.0-or-later
// Text output: characters are collected and handed to the screen at the end
// of each WriteText or WriteLine and every 128 characters, one character per
// BIOS call with a cursor update after each.
//
//   INT 10h AH=03h  cursor of page BH: row DH, column DL
//   INT 10h AH=09h  character AL, attribute (or graphics colour) BL, CX
//                   times, at the cursor of page BH
//   INT 10h AH=0Eh  teletype: used only for the bell
//   INT 10h AX=0601h  scroll the window up one row
#include "pc/pc.h"
#include "trimscope/console.h"
#include "trimscope/console_state.h"

namespace trimscope {

namespace {

constexpr uint8_t ServiceSetCursor = 0x02;
constexpr uint8_t ServiceGetCursor = 0x03;
constexpr uint8_t ServiceScrollUp = 0x06;
constexpr uint8_t ServiceWriteCell = 0x09;
constexpr uint8_t ServiceTeletype = 0x0E;
constexpr uint8_t ServiceGetMode = 0x0F;
constexpr uint16_t BufferSize = 128;
constexpr uint8_t Bell = 7;
constexpr uint8_t Backspace = 8;
constexpr uint8_t LineFeed = 10;
constexpr uint8_t CarriageReturn = 13;
constexpr uint16_t BiosDataSegment = 0x40;
constexpr uint16_t ScreenColumnsOffset = 0x4A;
constexpr uint16_t PageStartOffset = 0x4E;
constexpr uint16_t MonoTextSegment = 0xB000;
constexpr uint16_t ColourTextSegment = 0xB800;
constexpr uint8_t MonoTextMode = 7;
// In a graphics mode the BIOS takes BL as the colour, bit 7 meaning XOR.
constexpr uint8_t GraphicsColourBits = 0x8F;

char Buffer[BufferSize];
uint16_t Buffered;

struct Cursor {
  uint8_t Row;
  uint8_t Column;
};

void AdvanceLine(Cursor& cursor) {
  const ConsoleWindowRect& w = Console.Window;
  if (cursor.Row >= w.Bottom) {
    pc::Registers r{};
    r.ax = pc::MakeWord(ServiceScrollUp, 1);
    r.bx = pc::MakeWord(Console.Attribute, 0);
    r.cx = pc::MakeWord(w.Top, w.Left);
    r.dx = pc::MakeWord(w.Bottom, w.Right);
    pc::Interrupt(VideoInterrupt, r);
  } else {
    cursor.Row = static_cast<uint8_t>(cursor.Row + 1);
  }
}

void WriteDirect(uint8_t mode, const Cursor& cursor, uint8_t character) {
  const uint16_t segment = mode == MonoTextMode ? MonoTextSegment : ColourTextSegment;
  const uint16_t columns = pc::ReadWord(BiosDataSegment, ScreenColumnsOffset);
  const uint16_t start = pc::ReadWord(BiosDataSegment, PageStartOffset);
  const auto offset = static_cast<uint16_t>(start + (cursor.Row * columns + cursor.Column) * 2);
  pc::WriteByte(segment, offset, character);
  pc::WriteByte(segment, static_cast<uint16_t>(offset + 1), Console.Attribute);
}

void WriteThroughBios(bool graphics, uint8_t character) {
  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceWriteCell, character);
  const uint8_t colour =
      graphics ? static_cast<uint8_t>(Console.Attribute & GraphicsColourBits) : Console.Attribute;
  r.bx = pc::MakeWord(DisplayPage, colour);
  r.cx = 1;
  pc::Interrupt(VideoInterrupt, r);
}

void Flush() {
  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceGetMode, 0);
  pc::Interrupt(VideoInterrupt, r);
  const auto mode = static_cast<uint8_t>(pc::LowByte(r.ax) & 0x7F);
  const bool graphics = mode > 3 && mode != MonoTextMode;

  r = pc::Registers{};
  r.ax = pc::MakeWord(ServiceGetCursor, 0);
  r.bx = pc::MakeWord(DisplayPage, 0);
  pc::Interrupt(VideoInterrupt, r);
  Cursor cursor{pc::HighByte(r.dx), pc::LowByte(r.dx)};

  const ConsoleWindowRect& w = Console.Window;
  for (uint16_t i = 0; i < Buffered; ++i) {
    const auto character = static_cast<uint8_t>(Buffer[i]);
    if (character == Bell) {
      pc::Registers bell{};
      bell.ax = pc::MakeWord(ServiceTeletype, Bell);
      bell.bx = pc::MakeWord(DisplayPage, 0);
      pc::Interrupt(VideoInterrupt, bell);
    } else if (character == Backspace) {
      if (cursor.Column > w.Left) cursor.Column = static_cast<uint8_t>(cursor.Column - 1);
    } else if (character == CarriageReturn) {
      cursor.Column = w.Left;
    } else if (character == LineFeed) {
      AdvanceLine(cursor);
    } else {
      if (Console.DirectWrites && !graphics) {
        WriteDirect(mode, cursor, character);
      } else {
        WriteThroughBios(graphics, character);
      }
      cursor.Column = static_cast<uint8_t>(cursor.Column + 1);
      if (cursor.Column > w.Right) {
        cursor.Column = w.Left;
        AdvanceLine(cursor);
      }
    }
    pc::Registers place{};
    place.ax = pc::MakeWord(ServiceSetCursor, 0);
    place.bx = pc::MakeWord(DisplayPage, 0);
    place.dx = pc::MakeWord(cursor.Row, cursor.Column);
    pc::Interrupt(VideoInterrupt, place);
  }
  Buffered = 0;
  CheckBreak();
}

void Put(char character) {
  Buffer[Buffered] = character;
  Buffered = static_cast<uint16_t>(Buffered + 1);
  if (Buffered == BufferSize) Flush();
}

void PutText(const char* text) {
  if (text == nullptr) return;
  for (uint16_t i = 0; i < 255 && text[i] != '\0'; ++i) Put(text[i]);
}

}  // namespace

void WriteText(const char* text) {
  Buffered = 0;
  PutText(text);
  Flush();
}

void WriteLine(const char* text) {
  Buffered = 0;
  PutText(text);
  Put(static_cast<char>(CarriageReturn));
  Put(static_cast<char>(LineFeed));
  Flush();
}

void WriteLine() { WriteLine(""); }

}  // namespace trimscope
