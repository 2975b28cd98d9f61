// SPDX-License-Identifier: GPL-2.0-or-later
// Classification of the display adapter and its monitor, once at start.
//
//   equipment word 0040:0010 bits 4-5: 3 = monochrome start-up display
//   INT 10h AH=1Bh   functionality/state into a 64-byte buffer at ES:DI;
//                    AL=1Bh when it answers (VGA, MCGA).  Offset 0: far
//                    pointer to the static table, whose bytes 0-2 are the
//                    supported-modes bitmap (byte 2 bit 2: mode 12h);
//                    offset 25h: the active display combination code
//   INT 10h AX=1A00h display combination: AL=1Ah, BL active code
//   INT 10h AH=12h BL=10h  EGA information: BH 0 colour / 1 mono, BL memory
//                    (64 KB units - 1), CL switch settings; BL stays 10h
//                    without an EGA-class BIOS
//   INT 10h AH=EFh   the Hercules driver: DL not FFh when resident
//   INT 21h AH=48h/49h  allocate / free the buffer's paragraphs
//   FC00:0050 "OLIV", model byte F000:FFFE = 00h, video ROM 55 AA at
//   C000:0000: an AT&T/Olivetti machine and its video extensions
#include "pc/pc.h"
#include "trimscope/graphics.h"
#include "trimscope/graphics_state.h"

namespace trimscope {

namespace {

constexpr uint8_t DosInterrupt = 0x21;
constexpr uint8_t DosAllocate = 0x48;
constexpr uint8_t DosFree = 0x49;
constexpr uint16_t StateBufferParagraphs = 4;
constexpr uint8_t ServiceFunctionality = 0x1B;
constexpr uint16_t DisplayCombination = 0x1A00;
constexpr uint8_t DisplayCombinationAnswer = 0x1A;
constexpr uint8_t ServiceAlternateSelect = 0x12;
constexpr uint8_t EgaInformation = 0x10;
constexpr uint8_t ServiceHercules = 0xEF;
constexpr uint16_t ActiveCombinationOffset = 0x25;
constexpr uint16_t ModesByte2 = 2;
constexpr uint8_t Mode12hListed = 0x04;
constexpr uint8_t LowestVgaClassCode = 6;

constexpr uint16_t BiosDataSegment = 0x40;
constexpr uint16_t EquipmentOffset = 0x10;
constexpr uint16_t InitialVideoBits = 0x30;
constexpr uint16_t MonochromeVideo = 0x30;

constexpr uint16_t OlivettiSegment = 0xFC00;
constexpr uint16_t OlivettiOffset = 0x50;
constexpr uint16_t ModelSegment = 0xF000;
constexpr uint16_t ModelOffset = 0xFFFE;
constexpr uint8_t OlivettiModel = 0x00;
constexpr uint16_t VideoRomSegment = 0xC000;

// EGA switch settings of an enhanced colour display (primary or secondary).
constexpr uint8_t SwitchEnhancedSecondary = 0x03;
constexpr uint8_t SwitchEnhancedPrimary = 0x09;

int16_t MonitorFromCombination(uint8_t code) {
  switch (code) {
    case 0x01:
    case 0x05:
      return MonitorMono;
    case 0x04:
      return MonitorEnhanced;
    case 0x07:
    case 0x0B:
      return MonitorAnalogMono;
    case 0x08:
    case 0x0C:
      return MonitorAnalogColour;
    default:
      return MonitorColour;
  }
}

// The VGA/MCGA functionality service; false when it does not answer.
bool QueryFunctionality(uint8_t& combination, bool& listsMode12h) {
  pc::Registers dos{};
  dos.ax = pc::MakeWord(DosAllocate, 0);
  dos.bx = StateBufferParagraphs;
  pc::Interrupt(DosInterrupt, dos);
  if ((dos.flags & pc::CarryFlag) != 0) return false;
  const uint16_t buffer = dos.ax;

  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceFunctionality, 0);
  r.bx = 0;
  r.es = buffer;
  r.di = 0;
  pc::Interrupt(VideoBios, r);
  const bool answered = pc::LowByte(r.ax) == ServiceFunctionality;
  if (answered) {
    combination = pc::ReadByte(buffer, ActiveCombinationOffset);
    const uint16_t tableOffset = pc::ReadWord(buffer, 0);
    const uint16_t tableSegment = pc::ReadWord(buffer, 2);
    const uint8_t modes =
        pc::ReadByte(tableSegment, static_cast<uint16_t>(tableOffset + ModesByte2));
    listsMode12h = (modes & Mode12hListed) != 0;
  }

  pc::Registers release{};
  release.ax = pc::MakeWord(DosFree, 0);
  release.es = buffer;
  pc::Interrupt(DosInterrupt, release);
  return answered;
}

bool QueryEga(uint8_t& state, uint8_t& memory, uint8_t& switches) {
  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceAlternateSelect, 0);
  r.bx = pc::MakeWord(0xFF, EgaInformation);
  pc::Interrupt(VideoBios, r);
  if (pc::LowByte(r.bx) == EgaInformation) return false;
  state = pc::HighByte(r.bx);
  memory = pc::LowByte(r.bx);
  switches = static_cast<uint8_t>(pc::LowByte(r.cx) & 0x0F);
  return true;
}

bool HerculesDriverResident() {
  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceHercules, 0);
  r.dx = 0xFFFF;
  pc::Interrupt(VideoBios, r);
  return pc::LowByte(r.dx) != 0xFF;
}

bool OlivettiMachine(int16_t adapter) {
  const char sign[4] = {'O', 'L', 'I', 'V'};
  for (uint16_t i = 0; i < 4; ++i) {
    if (pc::ReadByte(OlivettiSegment, static_cast<uint16_t>(OlivettiOffset + i)) !=
        static_cast<uint8_t>(sign[i])) {
      return false;
    }
  }
  if (pc::ReadByte(ModelSegment, ModelOffset) != OlivettiModel) return false;
  // The CGA-compatible video is on the system board; EGA and VGA bring a
  // ROM of their own.
  if (adapter == AdapterCga) return true;
  return pc::ReadByte(VideoRomSegment, 0) == 0x55 && pc::ReadByte(VideoRomSegment, 1) == 0xAA;
}

uint16_t MemoryFromCode(uint8_t code) { return static_cast<uint16_t>((code + 1) * 64); }

}  // namespace

void Classify() {
  const uint16_t equipment = pc::ReadWord(BiosDataSegment, EquipmentOffset);
  const bool monoEquipment = (equipment & InitialVideoBits) == MonochromeVideo;
  int16_t adapter = 0;
  int16_t monitor = 0;
  int16_t memory = 0;
  uint8_t egaState = 0;
  uint8_t egaMemory = 0;
  uint8_t switches = 0;
  const bool ega = QueryEga(egaState, egaMemory, switches);

  uint8_t combination = 0;
  bool listsMode12h = false;
  if (QueryFunctionality(combination, listsMode12h) && combination >= LowestVgaClassCode) {
    adapter = listsMode12h ? AdapterVga : AdapterMcga;
    pc::Registers r{};
    r.ax = DisplayCombination;
    pc::Interrupt(VideoBios, r);
    if (pc::LowByte(r.ax) == DisplayCombinationAnswer) combination = pc::LowByte(r.bx);
    monitor = MonitorFromCombination(combination);
    memory = adapter == AdapterVga && ega ? static_cast<int16_t>(MemoryFromCode(egaMemory)) : 64;
  } else if (ega && (egaState == 1) == monoEquipment) {
    adapter = AdapterEga;
    memory = static_cast<int16_t>(MemoryFromCode(egaMemory));
    if (egaState == 1) {
      monitor = MonitorMono;
    } else if (switches == SwitchEnhancedPrimary || switches == SwitchEnhancedSecondary) {
      monitor = MonitorEnhanced;
    } else {
      monitor = MonitorColour;
    }
  } else if (monoEquipment) {
    adapter = HerculesDriverResident() ? AdapterHercules : AdapterMono;
    monitor = MonitorMono;
    memory = adapter == AdapterHercules ? 64 : 4;
  } else {
    adapter = AdapterCga;
    monitor = MonitorColour;
    memory = 16;
  }

  if ((adapter == AdapterCga || adapter == AdapterEga || adapter == AdapterVga) &&
      OlivettiMachine(adapter)) {
    adapter = static_cast<int16_t>(adapter | AdapterOlivetti);
  }
  Graphics.Adapter = adapter;
  Graphics.Monitor = monitor;
  Graphics.MemoryKB = memory;
}

}  // namespace trimscope
