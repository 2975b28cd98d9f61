#include "emu/dos.h"

#include "emu/machine.h"

// Placeholder until DOS is written.
namespace emu {
Dos::Dos(Machine& machine) : machine_(machine) {}
void Dos::InstallBios() {}
}  // namespace emu
