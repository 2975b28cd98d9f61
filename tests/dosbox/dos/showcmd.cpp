// SHOWCMD.COM NAME: writes the line "C:\>NAME", as the shell shows a command
// typed at its prompt, so that a program started next finds the start-up
// screen of the emulated PC (a batch file cannot echo the ">").
#include "pc/pc.h"

namespace {

constexpr uint8_t DosInterrupt = 0x21;
constexpr uint8_t WriteCharacterService = 0x02;
constexpr uint8_t GetPrefixService = 0x62;
// The command tail in the program segment prefix: its length, then the text.
constexpr uint16_t TailLengthOffset = 0x80;
constexpr uint16_t TailOffset = 0x81;

void WriteCharacter(char character) {
  pc::Registers r{};
  r.ax = pc::MakeWord(WriteCharacterService, 0);
  r.dx = static_cast<uint8_t>(character);
  pc::Interrupt(DosInterrupt, r);
}

}  // namespace

extern "C" void ProgramMain() {
  pc::Registers r{};
  r.ax = pc::MakeWord(GetPrefixService, 0);
  pc::Interrupt(DosInterrupt, r);
  const uint16_t prefix = r.bx;
  for (const char* c = "C:\\>"; *c != 0; ++c) WriteCharacter(*c);
  const uint8_t length = pc::ReadByte(prefix, TailLengthOffset);
  bool leading = true;
  for (uint16_t i = 0; i < length; ++i) {
    const char c = static_cast<char>(pc::ReadByte(prefix, static_cast<uint16_t>(TailOffset + i)));
    if (leading && c == ' ') continue;
    leading = false;
    WriteCharacter(c);
  }
  WriteCharacter('\r');
  WriteCharacter('\n');
  pc::Exit(0);
}
