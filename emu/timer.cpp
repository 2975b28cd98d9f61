#include "emu/timer.h"

#include "emu/machine.h"

// Placeholder until the timer and speaker are written.
namespace emu {
Timer::Timer(Machine& machine) : machine_(machine) {}
void Timer::InstallBios() {}
uint8_t Timer::ReadPort(uint16_t) { return 0; }
void Timer::WritePort(uint16_t, uint8_t) {}
uint8_t Timer::ReadPortB() const { return 0; }
void Timer::WritePortB(uint8_t) {}
bool Timer::SpeakerOn() const { return false; }
uint32_t Timer::SpeakerHz() const { return 0; }
}  // namespace emu
