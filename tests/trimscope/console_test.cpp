// SPDX-License-Identifier: GPL-2.0-or-later
// The console services and the label operations, called one by one from a
// probe program on the emulated PC: window-relative cursor placing with
// out-of-range requests ignored, centring, wrapping and scrolling, colours
// that persist, two-step extended keys and the tone's threshold and divisor.
#include "trimscope/console.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "trimscope/labels.h"
#include "trimscope_fixture.h"

namespace harness {

using namespace ::trimscope;
namespace {

std::map<std::string, Screen> Seen;
struct KeyCodes {
  uint8_t first, second;
  bool waitingBetween, waitingAfter;
};
KeyCodes Keys;

void Note(const std::string& name) { Seen[name] = Capture(*emu::CurrentMachine); }

const std::string Text79(79, 'w');
const std::string Text80(80, 'x');

// Each PlaceCursor request starts from column 5, row 5.
struct PlaceCase {
  const char* name;
  int16_t column, row;
  int expectColumn, expectRow;
};
const PlaceCase PlaceCases[] = {
    {"column 0", 0, 3, 5, 5},
    {"row 0", 3, 0, 5, 5},
    {"column 81", 81, 3, 5, 5},
    {"row 26", 3, 26, 5, 5},
    {"column -1", -1, 3, 5, 5},
    {"bottom right", 80, 25, 80, 25},
    {"top left", 1, 1, 1, 1},
    {"low byte of the column", 256 + 7, 3, 7, 3},
    {"low byte of the row", 9, 512 + 4, 9, 4},
};

void ConsoleProbe() {
  ConsoleStart();
  SetDirectScreenWrites(false);
  for (const PlaceCase& c : PlaceCases) {
    PlaceCursor(5, 5);
    PlaceCursor(c.column, c.row);
    Note(c.name);
  }

  ClearWindow();
  WriteCentered(Text79.c_str(), 2, 1, 7);
  Note("79 centred");
  // Centred at column 0: ignored, written from where the cursor stood.
  PlaceCursor(3, 6);
  WriteCentered(Text80.c_str(), 4, 1, 7);
  Note("80 centred");
  // The label's colours stay set for the next text.
  PlaceCursor(1, 10);
  WriteLine(Text80.c_str());
  Note("full-width line");

  SetTextForeground(16 + 3);
  SetTextBackground(8 + 2);
  PlaceCursor(1, 14);
  WriteText("abc\rX\b\bY");
  Note("blink, carriage return, backspace");

  SetTextForeground(14);
  SetTextBackground(4);
  PlaceCursor(1, 25);
  WriteLine("bottom");
  Note("scrolled");

  Keys.first = GetKey();
  Keys.waitingBetween = KeyWaiting();
  Keys.second = GetKey();
  Keys.waitingAfter = KeyWaiting();

  pc::PortOut(0x61, 0x0C);
  ToneOn(18);
  Note("tone 18");
  ToneOn(19);
  Note("tone 19");
  ToneOn(18);
  Note("tone 18 while sounding");
  ToneOn(1000);
  Note("tone 1000");
  ToneOff();
  Note("tone off");
  ExitProgram(static_cast<uint8_t>(pc::PortIn(0x61)));
}

TEST(TrimscopeConsole, ServicesBehaveAsTheToolsPhasesRelyOn) {
  Seen.clear();
  Keys = KeyCodes{};
  TrimscopePc pc("vga", 3, 0x07);
  pc.Schedule("at 0 key up\n");
  // The speaker port's other bits are left as they were.
  ASSERT_EQ(pc.Run(Ms(2000), ConsoleProbe).exitCode, 0x0C);

  for (const PlaceCase& c : PlaceCases) {
    SCOPED_TRACE(c.name);
    const Screen& s = Seen[c.name];
    EXPECT_EQ(s.cursorColumn, c.expectColumn);
    EXPECT_EQ(s.cursorRow, c.expectRow);
  }

  // (79 + 1) div 2 - 79 div 2 = 1; the text ends at column 79.
  const Screen& centred = Seen["79 centred"];
  EXPECT_EQ(centred.Row(2), Text79 + " ");
  EXPECT_EQ(centred.Colour(2, 1), 0x17);
  EXPECT_EQ(centred.cursorRow, 2);
  EXPECT_EQ(centred.cursorColumn, 80);

  const Screen& ignored = Seen["80 centred"];
  EXPECT_EQ(ignored.Row(4), std::string(80, ' '));
  EXPECT_EQ(ignored.Row(6), std::string(2, ' ') + std::string(78, 'x'));
  EXPECT_EQ(ignored.Row(7), "xx" + std::string(78, ' '));
  EXPECT_EQ(ignored.cursorRow, 7);
  EXPECT_EQ(ignored.cursorColumn, 3);

  // The line wraps after its last character; the line end leaves row 11
  // empty.
  const Screen& full = Seen["full-width line"];
  EXPECT_EQ(full.Row(10), Text80);
  EXPECT_EQ(full.Colour(10, 80), 0x17);
  EXPECT_EQ(full.Row(11), std::string(80, ' '));
  EXPECT_EQ(full.cursorRow, 12);
  EXPECT_EQ(full.cursorColumn, 1);

  // 19: colour 3 and blink; 10: background 2.  The carriage return goes
  // back to column 1; a backspace there does not move.
  const Screen& blink = Seen["blink, carriage return, backspace"];
  EXPECT_EQ(blink.Cells(14, 1, 4), "Ybc ");
  EXPECT_EQ(blink.Colour(14, 1), 0xA3);
  EXPECT_EQ(blink.Colour(14, 2), 0xA3);
  EXPECT_EQ(blink.cursorColumn, 2);

  // A line end on the bottom row scrolls the window; the new row is filled
  // in the current colours, yellow on red.
  const Screen& scrolled = Seen["scrolled"];
  EXPECT_EQ(scrolled.Row(24), Padded("bottom"));
  EXPECT_EQ(scrolled.Colour(24, 1), 0x4E);
  EXPECT_EQ(scrolled.Row(25), std::string(80, ' '));
  EXPECT_EQ(scrolled.Colour(25, 1), 0x4E);
  EXPECT_EQ(scrolled.Colour(25, 80), 0x4E);
  // Everything above moved up one row.
  EXPECT_EQ(scrolled.Row(13), Padded("Ybc"));
  EXPECT_EQ(scrolled.Row(9), Text80);
  EXPECT_EQ(scrolled.cursorRow, 25);
  EXPECT_EQ(scrolled.cursorColumn, 1);

  // The up arrow: 0, then its scan code 72.
  EXPECT_EQ(Keys.first, 0);
  EXPECT_TRUE(Keys.waitingBetween);
  EXPECT_EQ(Keys.second, 72);
  EXPECT_FALSE(Keys.waitingAfter);

  // 1193180 div 62798 is 19, div 62799 would be 18; div 1193 is 1000.
  EXPECT_FALSE(Seen["tone 18"].speakerOn);
  EXPECT_TRUE(Seen["tone 19"].speakerOn);
  EXPECT_EQ(Seen["tone 19"].speakerHz, 19u);
  EXPECT_EQ(Seen["tone 18 while sounding"].speakerHz, 19u);
  EXPECT_EQ(Seen["tone 1000"].speakerHz, 1000u);
  EXPECT_FALSE(Seen["tone off"].speakerOn);
}

}  // namespace
}  // namespace harness
