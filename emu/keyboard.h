// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard, its controller and the BIOS keyboard services.
//
//   port 0x60, read:  the scan code last sent (make code; break = make | 0x80);
//                     reading it empties the output buffer
//   port 0x64, read:  controller status, bit 0 = output buffer full
//   port 0x61, write: bit 7 pulsed high then low acknowledges the byte (XT),
//                     which also empties the output buffer (the port itself
//                     belongs to the timer: emu/system_control.h)
//   IRQ 1 (vector 09h) is raised for each byte the keyboard sends
//
// The keyboard sends one byte at a time: the next queued byte follows
// KeyboardByteIntervalNs after the previous one left the output buffer.  Its
// own buffer holds KeyboardBufferBytes; when that is full, the last byte
// becomes the overrun code and further keys are lost until there is room.
//
// The BIOS INT 09h handler keeps the shift states (0040:0017), translates make
// codes to character and scan codes, and keeps them in its 15-key ring buffer
// (0040:001A head, 0040:001C tail, 0040:001E..003D); Ctrl-Break calls INT 1Bh
// and puts a zero word in the buffer.  INT 16h AH=00h/01h/02h read it.  A
// key that finds the buffer full, and the keyboard's overrun code, are
// dropped with a beep: BeepHz for BeepNs on the speaker (timer channel 2),
// which sounds while the program goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "emu/port_decoder.h"
#include "emu/time.h"
#include "pc/pc.h"

namespace emu {

class Machine;

class Keyboard final : public PortDevice {
 public:
  static constexpr uint16_t DataPort = 0x60;
  static constexpr uint16_t StatusPort = 0x64;
  static constexpr uint8_t OutputBufferFull = 0x01;
  // Status bits that are always set: system flag, keyboard not inhibited.
  static constexpr uint8_t StatusIdleBits = 0x14;
  static constexpr uint8_t BreakCodeBit = 0x80;
  static constexpr uint8_t ExtendedPrefix = 0xE0;
  static constexpr uint8_t BreakVector = 0x1B;
  static constexpr uint8_t KeyboardVector = 0x09;
  static constexpr uint8_t ServiceVector = 0x16;
  static constexpr uint8_t BufferWords = 16;  // holds 15 keys
  // The keyboard's own buffer, as an AT keyboard's.
  static constexpr std::size_t KeyboardBufferBytes = 16;
  // Scan code set 1's overrun code: keys were lost.
  static constexpr uint8_t OverrunCode = 0xFF;
  // The BIOS's beep for a lost key.
  static constexpr uint16_t BeepDivisor = 678;  // 1193180 / 678 = 1759 Hz
  static constexpr TimeNs BeepNs = 80 * NsPerMs;

  explicit Keyboard(Machine& machine);
  void InstallBios();

  // The host's side: a key pressed or released, as scan code set 1 make
  // codes.  Bytes queue up and are sent one at a time.
  void KeyDown(uint8_t scanCode);
  void KeyUp(uint8_t scanCode);

  void DeclarePorts(PortDecoder& ports);
  uint8_t ReadPort(uint16_t port, TimeNs nowNs) override;
  void WritePort(uint16_t port, uint8_t value, TimeNs nowNs) override;
  uint8_t ReadData();
  uint8_t ReadStatus() const;

  // Bytes the keyboard has yet to send, the one in the output buffer not
  // counted.
  std::size_t QueuedBytes() const { return pending_.size(); }

 private:
  // The controller (keyboard.cpp).
  void Queue(uint8_t byte);
  void SendNext();
  void EmptyOutputBuffer();
  void SystemControlWritten(uint8_t value);

  // The BIOS (keyboard_bios.cpp).
  void KeyboardInterrupt();
  void KeyboardService(pc::Registers& registers);
  void HandleScanCode(uint8_t code);
  void TranslateMake(uint8_t makeCode, bool extended);
  void CtrlBreak();
  bool StoreKey(uint16_t word);
  // StoreKey for a key typed: a full buffer beeps.
  void StoreTypedKey(uint16_t word);
  void Beep();
  bool BufferEmpty() const;
  uint16_t PeekKey() const;
  uint16_t TakeKey();
  void WaitForKey();

  Machine& machine_;
  std::deque<uint8_t> pending_;
  uint8_t data_ = 0;
  bool outputFull_ = false;
  bool sendScheduled_ = false;
  bool acknowledgeHigh_ = false;
  bool beeping_ = false;
};

}  // namespace emu
