// The keyboard, its controller and the BIOS keyboard services.
//
//   port 0x60, read:  the scan code last sent (make code; break = make | 0x80)
//   port 0x64, read:  controller status, bit 0 = output buffer full
//   port 0x61, write: bit 7 pulsed high then low acknowledges the byte
//   IRQ 1 (vector 09h) is raised for each byte the keyboard sends
//
// The BIOS INT 09h handler keeps the shift states (0040:0017), translates make
// codes to character and scan codes, and keeps them in its 15-key ring buffer
// (0040:001A head, 0040:001C tail, 0040:001E..003D); Ctrl-Break calls INT 1Bh
// and puts a zero word in the buffer.  INT 16h AH=00h/01h/02h read it.
#pragma once

#include <cstdint>
#include <deque>

namespace emu {

class Machine;

class Keyboard {
 public:
  explicit Keyboard(Machine& machine);
  void InstallBios();

  // The host's side: a key pressed or released, as scan code set 1 make
  // codes.  Bytes queue up and are sent one at a time.
  void KeyDown(uint8_t scanCode);
  void KeyUp(uint8_t scanCode);

  uint8_t ReadData();
  uint8_t ReadStatus() const;
  void SystemControlWritten(uint8_t value);

 private:
  Machine& machine_;
  std::deque<uint8_t> pending_;
};

}  // namespace emu
