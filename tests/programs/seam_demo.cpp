// SPDX-License-Identifier: GPL-2.0-or-later
// A small monitor of joystick A: its two counts, the timer ticks and the last
// key, rewritten until Enter, ESC or button A1 ends it.  Button A2 sounds a
// 1000 Hz tone while it is held.  The axes are timed and the tone sounded by
// the calibration tool's own code.
#include "bios_calls.h"
#include "gameport/gameport.h"
#include "pc/pc.h"
#include "test_programs.h"
#include "trimscope/tone.h"

namespace {

using namespace ::trimscope;

constexpr uint16_t ToneHz = 1000;
constexpr uint8_t ScreenBottom = 24;
constexpr uint8_t ScreenRight = 79;
constexpr uint8_t TextAttribute = 0x07;
constexpr uint8_t TitleAttribute = 0x0F;
constexpr uint8_t EnterCharacter = 0x0D;
constexpr uint8_t EscCharacter = 0x1B;
constexpr uint8_t BorderCharacter = 'b';
constexpr uint8_t BorderColour = 1;

volatile uint16_t Ticks;
pc::FarAddress PreviousTickHandler;

void CountTick() {
  Ticks = static_cast<uint16_t>(Ticks + 1);
  pc::ChainInterrupt(PreviousTickHandler);
}

// Joystick A's count on one axis, by the game-port reader's own TimeAxis.
uint16_t AxisCount(uint8_t mask) {
  int16_t count = 0;
  TimeAxis(mask, count);
  return static_cast<uint16_t>(count);
}

[[noreturn]] void Finish(uint8_t exitCode) {
  ToneOff();
  pc::SetVector(UserTickVector, PreviousTickHandler);
  WriteLabel(5, 0, "BYE", TextAttribute);
  pc::Exit(exitCode);
}

}  // namespace

void SeamDemoMain() {
  bool sounding = false;
  Ticks = 0;
  PreviousTickHandler = pc::GetVector(UserTickVector);
  pc::SetVector(UserTickVector, pc::HandlerAddress(CountTick));
  ScrollUp(0, 0, ScreenBottom, ScreenRight, 0, TextAttribute);
  WriteLabel(0, 0, "SEAM DEMO", TitleAttribute);
  WriteLabel(2, 0, "X", TextAttribute);
  WriteLabel(2, 8, "Y", TextAttribute);
  WriteLabel(3, 0, "TICKS", TextAttribute);
  for (;;) {
    const uint16_t x = AxisCount(AxisAX);
    const uint16_t y = AxisCount(AxisAY);
    WriteNumber(2, 2, x, TextAttribute);
    WriteNumber(2, 10, y, TextAttribute);
    WriteNumber(3, 6, Ticks, TextAttribute);
    const uint8_t buttons = pc::PortIn(GamePort);
    if ((buttons & ButtonA1) == 0) Finish(1);
    const bool toneWanted = (buttons & ButtonA2) == 0;
    if (toneWanted && !sounding) ToneOn(ToneHz);
    if (!toneWanted && sounding) ToneOff();
    sounding = toneWanted;
    if (KeyPending()) {
      const uint16_t key = ReadKey();
      const uint8_t character = pc::LowByte(key);
      if (character == EnterCharacter) Finish(0);
      if (character == EscCharacter) Finish(2);
      if (character == BorderCharacter) SetBorder(BorderColour);
      WriteLabel(4, 0, "KEY", TextAttribute);
      PlaceCursor(4, 4);
      WriteCharacter(character, TextAttribute);
    }
  }
}
