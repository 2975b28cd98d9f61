// SPDX-License-Identifier: GPL-2.0-or-later
// The identification services of INT 10h, through which programs tell the
// adapters apart, and the current-mode and font queries.
//
//   0Fh        AL mode (bit 7: memory kept at the last mode set, EGA/VGA),
//              AH columns, BH active page: every adapter
//   11h/30h    CX bytes per character, DL rows - 1, ES:BP the font BH asks
//              for: EGA, VGA, MCGA
//   12h/BL=10h BH 0 colour / 1 mono, BL memory (0-3: 64-256 KB), CH feature
//              bits, CL switches: EGA, VGA
//   1Ah/00h    AL=1Ah, BL active display combination, BH alternate: VGA, MCGA
//   1Bh/BX=0   AL=1Bh, 64-byte state at ES:DI: VGA, MCGA
//   EFh        DL adapter type, DH memory mode: the Hercules driver
// Every other adapter does not answer: the registers come back unchanged.
#include <array>

#include "emu/bios_data.h"
#include "emu/machine.h"
#include "emu/video/layout.h"
#include "emu/video/video.h"

namespace emu {

using namespace video;

namespace {

constexpr uint8_t FontInformationSubfunction = 0x30;
constexpr uint8_t EgaInformationSelector = 0x10;
constexpr uint8_t GetCombinationSubfunction = 0x00;
constexpr uint8_t SetCombinationSubfunction = 0x01;
constexpr uint8_t CombinationAnswer = 0x1A;
constexpr uint8_t FunctionalityAnswer = 0x1B;
constexpr uint8_t KeepMemoryBit = 0x80;

// The font pointers of AX=1130h, by BH.
enum FontRequest : uint8_t {
  UpperFontVectorRequest = 0,
  GraphicsFontVectorRequest = 1,
  Font14Request = 2,
  Font8Request = 3,
  Font8UpperRequest = 4,
  Alternate14Request = 5,
  Font16Request = 6,
  Alternate16Request = 7,
};

// The display combination code of no display.
constexpr uint8_t DccNone = 0x00;

// EGA switch settings as the BIOS reports them.
constexpr uint8_t SwitchesEnhanced = 0x09;
constexpr uint8_t SwitchesColour200 = 0x07;
constexpr uint8_t SwitchesMono = 0x0B;

// The Hercules driver's answer: the original Hercules Graphics Card (Plus
// would be 1, InColor 2) in its "full" memory mode, both pages usable.
constexpr uint8_t HerculesAdapterType = 0x00;
constexpr uint8_t HerculesFullMode = 0x01;

// The state buffer of AH=1Bh.
constexpr size_t StateBytes = 64;
constexpr size_t StateStaticTable = 0x00;
constexpr size_t StateMode = 0x04;
constexpr size_t StateColumns = 0x05;
constexpr size_t StatePageBytes = 0x07;
constexpr size_t StatePageOffset = 0x09;
constexpr size_t StateCursors = 0x0B;
constexpr size_t StateCursorType = 0x1B;
constexpr size_t StateActivePage = 0x1D;
constexpr size_t StateCrtcPort = 0x1E;
constexpr size_t StateModeSelect = 0x20;
constexpr size_t StatePalette = 0x21;
constexpr size_t StateRows = 0x22;
constexpr size_t StateCharHeight = 0x23;
constexpr size_t StateActiveDcc = 0x25;
constexpr size_t StateAlternateDcc = 0x26;
constexpr size_t StateColours = 0x27;
constexpr size_t StatePages = 0x29;
constexpr size_t StateScanLines = 0x2A;
constexpr size_t StateMiscFlags = 0x2D;
constexpr size_t StateMemory = 0x31;
constexpr uint8_t MiscBlinkEnabled = 0x20;
constexpr uint8_t MiscAllModesAllDisplays = 0x01;

bool IsMono(MonitorType monitor) {
  return monitor == MonitorType::Mono || monitor == MonitorType::AnalogMono;
}

// The code of the scan-line count in the state buffer: 200, 350, 400, 480.
uint8_t ScanLineCode(uint16_t lines) {
  if (lines <= 200) return 0;
  if (lines <= 350) return 1;
  if (lines <= 400) return 2;
  return 3;
}

}  // namespace

uint8_t Video::SwitchSettings() const {
  if (IsMono(model_.monitor)) return SwitchesMono;
  if (model_.monitor == MonitorType::Colour) return SwitchesColour200;
  return SwitchesEnhanced;
}

void Video::GetMode(pc::Registers& registers) {
  uint8_t mode = mode_.number;
  if (Has(EgaServices)) {
    mode = static_cast<uint8_t>(mode | (machine_.Peek(bda::Segment, bda::EgaInfo) & KeepMemoryBit));
  }
  registers.ax = pc::MakeWord(mode_.columns, mode);
  pc::SetHighByte(registers.bx, ActivePage());
}

void Video::FontInformation(pc::Registers& registers) {
  if (!Has(FontServices) || pc::LowByte(registers.ax) != FontInformationSubfunction) return;
  registers.cx = machine_.PeekWord(bda::Segment, bda::CharHeight);
  pc::SetLowByte(registers.dx, machine_.Peek(bda::Segment, bda::RowsMinusOne));
  const auto holds = [this](uint8_t fonts) { return (model_.bios.fonts & fonts) != 0; };
  std::optional<pc::FarAddress> font;
  switch (pc::HighByte(registers.bx)) {
    case UpperFontVectorRequest:
      font = machine_.PeekVector(UpperFontVector);
      break;
    case GraphicsFontVectorRequest:
      font = machine_.PeekVector(GraphicsFontVector);
      break;
    case Font14Request:
      if (holds(Font14)) font = FontAddress(14);
      break;
    case Font8Request:
      font = FontAddress(8);
      break;
    case Font8UpperRequest:
      font = UpperFont8Address();
      break;
    case Alternate14Request:
      if (holds(Alternate14)) font = AlternateFontAddress();
      break;
    case Font16Request:
      if (holds(Font16)) font = FontAddress(16);
      break;
    case Alternate16Request:
      if (holds(Alternate16)) font = AlternateFontAddress();
      break;
    default:
      break;
  }
  if (font) {
    registers.es = pc::SegmentOf(*font);
    registers.bp = pc::OffsetOf(*font);
  }
}

void Video::EgaInformation(pc::Registers& registers) {
  if (!Has(EgaServices)) return;
  if (pc::LowByte(registers.bx) != EgaInformationSelector) return;
  // The BIOS reports the monitor of the CRT controller's address in use.
  registers.bx = pc::MakeWord(CrtcPort() == MonoCrtcPort ? 1 : 0, MemoryCode());
  registers.cx = pc::MakeWord(0, SwitchSettings());
}

void Video::DisplayCombination(pc::Registers& registers) {
  if (!Has(VgaServices)) return;
  const uint8_t subfunction = pc::LowByte(registers.ax);
  if (subfunction == GetCombinationSubfunction) {
    pc::SetLowByte(registers.ax, CombinationAnswer);
    registers.bx = pc::MakeWord(DccNone, model_.displayCombination);
  } else if (subfunction == SetCombinationSubfunction) {
    pc::SetLowByte(registers.ax, CombinationAnswer);
  }
}

void Video::FunctionalityState(pc::Registers& registers) {
  if (!Has(VgaServices) || registers.bx != 0) return;
  std::array<uint8_t, StateBytes> state{};
  const auto putWord = [&state](size_t at, uint16_t value) {
    state[at] = pc::LowByte(value);
    state[at + 1] = pc::HighByte(value);
  };
  const pc::FarAddress table = StaticTableAddress();
  putWord(StateStaticTable, pc::OffsetOf(table));
  putWord(StateStaticTable + 2, pc::SegmentOf(table));
  state[StateMode] = mode_.number;
  putWord(StateColumns, mode_.columns);
  putWord(StatePageBytes, PageBytes());
  putWord(StatePageOffset, machine_.PeekWord(bda::Segment, bda::PageOffset));
  for (uint8_t page = 0; page < MaxPages; ++page) {
    putWord(StateCursors + page * 2u, machine_.PeekWord(bda::Segment, bda::Cursors + page * 2));
  }
  putWord(StateCursorType, machine_.PeekWord(bda::Segment, bda::CursorEnd));
  state[StateActivePage] = ActivePage();
  putWord(StateCrtcPort, CrtcPort());
  state[StateModeSelect] = machine_.Peek(bda::Segment, bda::ModeSelect);
  state[StatePalette] = machine_.Peek(bda::Segment, bda::Palette);
  state[StateRows] = mode_.rows;
  putWord(StateCharHeight, mode_.cellHeight);
  state[StateActiveDcc] = model_.displayCombination;
  state[StateAlternateDcc] = DccNone;
  uint16_t colours = mode_.colourCount;
  if (mode_.monochrome && !mode_.graphics) colours = 0;
  putWord(StateColours, colours);
  state[StatePages] = PageCount();
  state[StateScanLines] = ScanLineCode(mode_.graphics ? mode_.height : 400);
  state[StateMiscFlags] = MiscAllModesAllDisplays | MiscBlinkEnabled;
  state[StateMemory] = MemoryCode();
  for (size_t at = 0; at < StateBytes; ++at) {
    const uint32_t linear = Machine::Linear(registers.es, static_cast<uint16_t>(registers.di + at));
    // The buffer must be RAM; bytes aimed at the ROMs go nowhere.
    if (linear < RomStart) machine_.Memory()[linear] = state[at];
  }
  pc::SetLowByte(registers.ax, FunctionalityAnswer);
}

void Video::HerculesDriverInformation(pc::Registers& registers) {
  if (!Has(HerculesDriverService)) return;
  registers.dx = pc::MakeWord(HerculesFullMode, HerculesAdapterType);
}

}  // namespace emu
