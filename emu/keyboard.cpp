#include "emu/keyboard.h"

#include "emu/machine.h"

// Placeholder until the keyboard and its BIOS are written.
namespace emu {
Keyboard::Keyboard(Machine& machine) : machine_(machine) {}
void Keyboard::InstallBios() {}
void Keyboard::KeyDown(uint8_t scanCode) { pending_.push_back(scanCode); }
void Keyboard::KeyUp(uint8_t scanCode) { pending_.push_back(static_cast<uint8_t>(scanCode | 0x80)); }
uint8_t Keyboard::ReadData() { return 0; }
uint8_t Keyboard::ReadStatus() const { return 0; }
void Keyboard::SystemControlWritten(uint8_t) {}
}  // namespace emu
