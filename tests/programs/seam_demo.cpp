// A small monitor of joystick A: its two counts, the timer ticks and the last
// key, rewritten until Enter, ESC or button A1 ends it.  Button A2 sounds a
// 1000 Hz tone while it is held.
#include "bios_calls.h"
#include "pc/pc.h"
#include "test_programs.h"

namespace {

constexpr uint8_t AxisAX = 0x01;
constexpr uint8_t AxisAY = 0x02;
constexpr uint8_t ButtonA1 = 0x10;
constexpr uint8_t ButtonA2 = 0x20;
constexpr uint16_t ToneDivisor = 1193;  // 1000 Hz
constexpr uint8_t ScreenBottom = 24;
constexpr uint8_t ScreenRight = 79;
constexpr uint8_t TextAttribute = 0x07;
constexpr uint8_t TitleAttribute = 0x0F;
constexpr uint8_t EnterCharacter = 0x0D;
constexpr uint8_t EscCharacter = 0x1B;

volatile uint16_t Ticks;
pc::FarAddress PreviousTickHandler;

void CountTick() {
  Ticks = static_cast<uint16_t>(Ticks + 1);
  pc::ChainInterrupt(PreviousTickHandler);
}

uint16_t TimeAxis(uint8_t mask) {
  uint8_t value = 0xFF;
  uint16_t idlePolls = PollLimit;
  do {
    value = pc::PortIn(GamePort);
    idlePolls = static_cast<uint16_t>(idlePolls - 1);
  } while ((value & mask) != 0 && idlePolls != 0);
  pc::DisableInterrupts();
  pc::PortOut(GamePort, value);
  uint16_t counter = PollLimit;
  do {
    counter = static_cast<uint16_t>(counter - 1);
  } while ((pc::PortIn(GamePort) & mask) != 0 && counter != 0);
  pc::EnableInterrupts();
  return static_cast<uint16_t>(PollLimit - counter);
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
    const uint16_t x = TimeAxis(AxisAX);
    const uint16_t y = TimeAxis(AxisAY);
    WriteNumber(2, 2, x, TextAttribute);
    WriteNumber(2, 10, y, TextAttribute);
    WriteNumber(3, 6, Ticks, TextAttribute);
    const uint8_t buttons = pc::PortIn(GamePort);
    if ((buttons & ButtonA1) == 0) Finish(1);
    const bool toneWanted = (buttons & ButtonA2) == 0;
    if (toneWanted && !sounding) ToneOn(ToneDivisor);
    if (!toneWanted && sounding) ToneOff();
    sounding = toneWanted;
    if (KeyWaiting()) {
      const uint16_t key = GetKey();
      const uint8_t character = pc::LowByte(key);
      if (character == EnterCharacter) Finish(0);
      if (character == EscCharacter) Finish(2);
      WriteLabel(4, 0, "KEY", TextAttribute);
      PlaceCursor(4, 4);
      WriteCharacter(character, TextAttribute);
    }
  }
}
