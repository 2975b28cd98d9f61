// SPDX-License-Identifier: GPL-2.0-or-later
// The one fixed table of what each seam call costs in virtual time.  Every run
// uses it, so the same inputs at the same virtual times give the same outputs.
#pragma once

#include "emu/time.h"

namespace emu {

// An ISA bus cycle to an I/O port; a game-port poll loop is bounded by it.
constexpr TimeNs PortReadCostNs = 5 * NsPerUs;
constexpr TimeNs PortWriteCostNs = 5 * NsPerUs;
// A real-mode memory access, an interrupt-flag change.
constexpr TimeNs MemoryAccessCostNs = 1 * NsPerUs;
constexpr TimeNs FlagChangeCostNs = 1 * NsPerUs;
// Reading or writing an interrupt vector: four bytes of the vector table.
constexpr TimeNs VectorAccessCostNs = 4 * MemoryAccessCostNs;
// Entering and leaving an interrupt handler (INT/IRET, vector fetch).
constexpr TimeNs InterruptCallCostNs = 2 * NsPerUs;
// The body of a BIOS or DOS service, whatever it does.
constexpr TimeNs BiosServiceCostNs = 20 * NsPerUs;
// Drawing one character cell in a graphics mode takes the BIOS longer.
constexpr TimeNs GraphicsCharacterCostNs = 60 * NsPerUs;
// The keyboard sends one byte about every millisecond over its serial line.
constexpr TimeNs KeyboardByteIntervalNs = 1 * NsPerMs;

}  // namespace emu
