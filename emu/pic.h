// SPDX-License-Identifier: GPL-2.0-or-later
// The 8259A programmable interrupt controller, as far as a DOS program sees it.
//
//   port 0x20, write 0x20:  non-specific end of interrupt (clears the highest
//                           line in service)
//   port 0x21, read/write:  interrupt mask register (1 = line masked)
//
// IRQ 0 (the timer) has the highest priority, then IRQ 1 (the keyboard).
// A line is delivered when it is requested, not masked, and no line of the
// same or higher priority is in service.  Lines n map to vectors 8 + n.
#pragma once

#include <cstdint>

#include "emu/port_decoder.h"

namespace emu {

constexpr uint16_t PicCommandPort = 0x20;
constexpr uint16_t PicMaskPort = 0x21;
constexpr uint8_t PicEndOfInterrupt = 0x20;
constexpr uint8_t IrqVectorBase = 0x08;

enum Irq : uint8_t { IrqTimer = 0, IrqKeyboard = 1 };

class InterruptController final : public PortDevice {
 public:
  void Request(uint8_t line) { requested_ |= static_cast<uint8_t>(1u << line); }
  // The line to deliver next, or -1.
  int NextDeliverable() const;
  // The processor takes the line: it moves from requested to in service.
  void Acknowledge(uint8_t line);
  void DeclarePorts(PortDecoder& ports);
  uint8_t ReadPort(uint16_t port, TimeNs nowNs) override;
  void WritePort(uint16_t port, uint8_t value, TimeNs nowNs) override;
  void WriteCommand(uint8_t value);
  void WriteMask(uint8_t value) { mask_ = value; }
  uint8_t ReadMask() const { return mask_; }
  bool Requested(uint8_t line) const { return (requested_ >> line) & 1u; }
  bool InService(uint8_t line) const { return (inService_ >> line) & 1u; }

 private:
  uint8_t requested_ = 0;
  uint8_t inService_ = 0;
  uint8_t mask_ = 0;
};

}  // namespace emu
