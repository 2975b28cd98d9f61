// SPDX-License-Identifier: GPL-2.0-or-later
#include "emu/pic.h"

namespace emu {

// Tracks interrupt lines in bit masks for requested, in service and masked, and picks the next one
// by scanning up from bit 0, so lower numbers win. Acknowledge moves a line into service, where it
// blocks later ones until a command ends it.
int InterruptController::NextDeliverable() const {
  const uint8_t candidates = static_cast<uint8_t>(requested_ & ~mask_);
  for (int line = 0; line < 8; ++line) {
    // A line in service blocks itself and every line of lower priority.
    if ((inService_ >> line) & 1u) return -1;
    if ((candidates >> line) & 1u) return line;
  }
  return -1;
}

void InterruptController::Acknowledge(uint8_t line) {
  requested_ &= static_cast<uint8_t>(~(1u << line));
  inService_ |= static_cast<uint8_t>(1u << line);
}

void InterruptController::DeclarePorts(PortDecoder& ports) {
  ports.Declare(PicCommandPort, ListensToWrites, *this);
  ports.Declare(PicMaskPort, ReadsAndWrites, *this);
}

uint8_t InterruptController::ReadPort(uint16_t, TimeNs) { return ReadMask(); }

void InterruptController::WritePort(uint16_t port, uint8_t value, TimeNs) {
  if (port == PicCommandPort) {
    WriteCommand(value);
  } else {
    WriteMask(value);
  }
}

void InterruptController::WriteCommand(uint8_t value) {
  if (value != PicEndOfInterrupt) return;
  for (int line = 0; line < 8; ++line) {
    if ((inService_ >> line) & 1u) {
      inService_ &= static_cast<uint8_t>(~(1u << line));
      return;
    }
  }
}

}  // namespace emu
