// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard and its controller: scan codes from the host go out one byte
// at a time through the output buffer at port 0x60, each with IRQ 1.
#include "emu/keyboard.h"

#include "emu/costs.h"
#include "emu/machine.h"
#include "emu/system_control.h"

namespace emu {

Keyboard::Keyboard(Machine& machine) : machine_(machine) {}

void Keyboard::KeyDown(uint8_t scanCode) { Queue(scanCode); }

void Keyboard::KeyUp(uint8_t scanCode) { Queue(static_cast<uint8_t>(scanCode | BreakCodeBit)); }

void Keyboard::Queue(uint8_t byte) {
  if (pending_.size() >= KeyboardBufferBytes) {
    // The keyboard marks the loss in its last place and drops the rest.
    pending_.back() = OverrunCode;
    return;
  }
  pending_.push_back(byte);
  if (!outputFull_ && !sendScheduled_) SendNext();
}

void Keyboard::SendNext() {
  sendScheduled_ = false;
  if (outputFull_ || pending_.empty()) return;
  data_ = pending_.front();
  pending_.pop_front();
  outputFull_ = true;
  machine_.RaiseIrq(IrqKeyboard);
}

void Keyboard::EmptyOutputBuffer() {
  if (!outputFull_) return;
  outputFull_ = false;
  if (pending_.empty() || sendScheduled_) return;
  // The keyboard's serial line takes its time for the next byte.
  sendScheduled_ = true;
  machine_.ScheduleAt(machine_.NowNs() + KeyboardByteIntervalNs, [this] { SendNext(); });
}

void Keyboard::DeclarePorts(PortDecoder& ports) {
  ports.Declare(DataPort, DrivesReads, *this);
  ports.Declare(StatusPort, DrivesReads, *this);
  ports.Declare(SystemControlPort, ListensToWrites, *this);
}

uint8_t Keyboard::ReadPort(uint16_t port, TimeNs) {
  return port == DataPort ? ReadData() : ReadStatus();
}

void Keyboard::WritePort(uint16_t, uint8_t value, TimeNs) { SystemControlWritten(value); }

uint8_t Keyboard::ReadData() {
  // The data register keeps the last byte; only the status changes.
  EmptyOutputBuffer();
  return data_;
}

uint8_t Keyboard::ReadStatus() const {
  return static_cast<uint8_t>(StatusIdleBits | (outputFull_ ? OutputBufferFull : 0));
}

void Keyboard::SystemControlWritten(uint8_t value) {
  // The XT acknowledge: bit 7 raised clears the keyboard's shift register,
  // lowered again lets the next byte in.
  const bool high = (value & KeyboardAcknowledge) != 0;
  if (high && !acknowledgeHigh_) EmptyOutputBuffer();
  acknowledgeHigh_ = high;
}

}  // namespace emu
