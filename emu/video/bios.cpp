// SPDX-License-Identifier: GPL-2.0-or-later
// The video BIOS's entry (INT 10h), its start-up state, and the host's
// start-up screen.
//
// INT 10h, function in AH:
//   00h set mode (AL, bit 7: keep memory; always 7 on a monochrome adapter)
//   01h cursor shape (CH start, CL end)
//   02h set cursor (BH page, DH row, DL column)   03h get cursor and shape
//   05h select page   06h/07h scroll window up/down   08h read character
//   09h/0Ah write character (and attribute) CX times   0Ch/0Dh write/read pixel
//   0Eh teletype   0Fh get mode   11h/30h font information (EGA, VGA, MCGA)
//   12h/BL=10h EGA information (EGA, VGA)   1Ah display combination (VGA, MCGA)
//   1Bh functionality and state (VGA, MCGA)   EFh Hercules driver information
// A function this BIOS does not have returns with the registers unchanged.
// So does one it has that this PC does not serve, and the machine notes it:
//   all        04h light pen   0Bh CGA palette and border   13h write string
//   EGA, VGA   10h AL=00h-02h (VGA: 07h-1Bh) palette registers
//              11h AL=00h-03h, 10h-12h, 20h-24h (VGA: 04h, 14h) load fonts
//              12h BL=20h print screen (VGA: 30h-36h)   1Ch (VGA) save state
#include <algorithm>
#include <cassert>
#include <string>

#include "emu/bios_data.h"
#include "emu/machine.h"
#include "emu/video/layout.h"
#include "emu/video/video.h"

namespace emu {

using namespace video;

namespace {

constexpr uint8_t VideoVector = 0x10;

enum Function : uint8_t {
  SetModeFunction = 0x00,
  CursorShapeFunction = 0x01,
  SetCursorFunction = 0x02,
  GetCursorFunction = 0x03,
  SelectPageFunction = 0x05,
  ScrollUpFunction = 0x06,
  ScrollDownFunction = 0x07,
  ReadCharacterFunction = 0x08,
  WriteCharacterAttributeFunction = 0x09,
  WriteCharacterFunction = 0x0A,
  WritePixelFunction = 0x0C,
  ReadPixelFunction = 0x0D,
  TeletypeFunction = 0x0E,
  GetModeFunction = 0x0F,
  PaletteFunction = 0x10,
  FontFunction = 0x11,
  AlternateSelectFunction = 0x12,
  DisplayCombinationFunction = 0x1A,
  FunctionalityFunction = 0x1B,
  HerculesDriverFunction = 0xEF,
  // Served by the real BIOSes, not by this PC.
  LightPenFunction = 0x04,
  CgaPaletteFunction = 0x0B,
  WriteStringFunction = 0x13,
  SaveStateFunction = 0x1C,
};

// The subfunctions of the palette, font and alternate select functions that
// the real BIOSes have besides those this PC serves.
constexpr uint8_t EgaPaletteSubfunctions[] = {0x00, 0x01, 0x02};
constexpr uint8_t VgaPaletteSubfunctions[] = {0x07, 0x08, 0x09, 0x10, 0x12, 0x13,
                                              0x15, 0x17, 0x18, 0x19, 0x1A, 0x1B};
constexpr uint8_t EgaFontSubfunctions[] = {0x00, 0x01, 0x02, 0x03, 0x10, 0x11,
                                           0x12, 0x20, 0x21, 0x22, 0x23, 0x24};
constexpr uint8_t VgaFontSubfunctions[] = {0x04, 0x14};
constexpr uint8_t EgaSelectors[] = {0x20};
constexpr uint8_t VgaSelectors[] = {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36};

template <size_t N>
bool In(const uint8_t (&values)[N], uint8_t value) {
  return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

constexpr uint8_t KeepMemoryBit = 0x80;
constexpr uint8_t BlinkSubfunction = 0x03;
constexpr uint8_t ModeNumberMask = 0x7F;

// 0040:0087, EGA and VGA: video memory in bits 5-6, bit 1 a monochrome monitor.
constexpr uint8_t EgaInfoMemoryShift = 5;
constexpr uint8_t EgaInfoMonoMonitor = 0x02;
// 0040:0089, VGA and MCGA: bit 0 the adapter is active, bit 4 400-line text.
constexpr uint8_t VgaFlagsDefault = 0x11;

}  // namespace

Video::Video(Machine& machine) : machine_(machine), model_(machine.Model()) {}

bool Video::Has(uint8_t service) const { return (model_.bios.services & service) != 0; }

bool Video::KnowsKeepMemoryBit(uint8_t mode) const {
  // EGA-class BIOSes and the Hercules driver's mode 88h; the system BIOS of
  // the CGA and the monochrome adapter knows no such bit and clears.
  return model_.bios.keepScreenModes.Contains(mode);
}

uint8_t Video::MemoryCode() const {
  const int code = model_.videoMemoryKB / 64 - 1;
  return static_cast<uint8_t>(code < 0 ? 0 : (code > 3 ? 3 : code));
}

void Video::InstallBios() {
  InstallRom();
  const uint16_t equipment = machine_.PeekWord(bda::Segment, bda::EquipmentWord);
  machine_.PokeWord(bda::Segment, bda::EquipmentWord,
                    static_cast<uint16_t>((equipment & ~EquipmentVideoMask) | EquipmentFloppy |
                                          EquipmentVideoBits(model_.defaultStartMode)));
  if (Has(EgaServices)) {
    const bool mono = model_.monitor == MonitorType::Mono;
    machine_.Poke(bda::Segment, bda::EgaInfo,
                  static_cast<uint8_t>((MemoryCode() << EgaInfoMemoryShift) |
                                       (mono ? EgaInfoMonoMonitor : 0)));
    machine_.Poke(bda::Segment, bda::EgaSwitches, SwitchSettings());
  }
  if (Has(VgaServices)) machine_.Poke(bda::Segment, bda::VgaFlags, VgaFlagsDefault);
  [[maybe_unused]] const bool set = SetMode(model_.defaultStartMode, false);
  assert(set && "every machine offers its default start mode");
  machine_.InstallBiosVector(VideoVector, [this](pc::Registers& registers) { Service(registers); });
}

void Video::NoteIfUnserved(const pc::Registers& registers) {
  const uint8_t ah = pc::HighByte(registers.ax);
  const uint8_t al = pc::LowByte(registers.ax);
  const uint8_t bl = pc::LowByte(registers.bx);
  const bool vga = Has(VgaServices);
  // Whether this BIOS has the subfunction: the EGA's list, and the VGA's
  // additions on a VGA or MCGA.
  const auto has = [&](uint8_t service, const auto& ega, const auto& vgaAdds, uint8_t value) {
    return Has(service) && (In(ega, value) || (vga && In(vgaAdds, value)));
  };
  std::string call;
  switch (ah) {
    case LightPenFunction:
    case CgaPaletteFunction:
    case WriteStringFunction:
      call = RegisterValue("AH", ah, 2);
      break;
    case PaletteFunction:
      if (has(PaletteServices, EgaPaletteSubfunctions, VgaPaletteSubfunctions, al))
        call = RegisterValue("AX", registers.ax, 4);
      break;
    case FontFunction:
      if (has(FontServices, EgaFontSubfunctions, VgaFontSubfunctions, al))
        call = RegisterValue("AX", registers.ax, 4);
      break;
    case AlternateSelectFunction:
      if (has(EgaServices, EgaSelectors, VgaSelectors, bl))
        call = RegisterValue("AH", ah, 2) + " " + RegisterValue("BL", bl, 2);
      break;
    case SaveStateFunction:
      // The VGA's own BIOS; the MCGA's has none.
      if (vga && Has(OptionRom)) call = RegisterValue("AH", ah, 2);
      break;
    default:
      break;
  }
  if (!call.empty()) machine_.NoteUnserved(VideoVector, call);
}

void Video::Service(pc::Registers& registers) {
  machine_.Spend(BiosServiceCostNs);
  NoteIfUnserved(registers);
  const uint8_t al = pc::LowByte(registers.ax);
  switch (pc::HighByte(registers.ax)) {
    case SetModeFunction: {
      const uint8_t number = ModeForRequest(al & ModeNumberMask);
      SetMode(number, (al & KeepMemoryBit) != 0 && KnowsKeepMemoryBit(number));
      break;
    }
    case CursorShapeFunction:
      SetCursorShape(registers);
      break;
    case SetCursorFunction:
      SetCursorPosition(registers);
      break;
    case GetCursorFunction:
      GetCursorPosition(registers);
      break;
    case SelectPageFunction:
      SelectPage(registers);
      break;
    case ScrollUpFunction:
    case ScrollDownFunction:
      Scroll(registers, pc::HighByte(registers.ax) == ScrollUpFunction);
      break;
    case ReadCharacterFunction:
      ReadCharacter(registers);
      break;
    case WriteCharacterAttributeFunction:
    case WriteCharacterFunction:
      WriteCharacters(registers, pc::HighByte(registers.ax) == WriteCharacterAttributeFunction);
      break;
    case WritePixelFunction:
      WritePixel(registers);
      break;
    case ReadPixelFunction:
      ReadPixel(registers);
      break;
    case TeletypeFunction:
      Teletype(registers);
      break;
    case GetModeFunction:
      GetMode(registers);
      break;
    case PaletteFunction:
      SelectBlinkOrIntensity(registers);
      break;
    case FontFunction:
      FontInformation(registers);
      break;
    case AlternateSelectFunction:
      EgaInformation(registers);
      break;
    case DisplayCombinationFunction:
      DisplayCombination(registers);
      break;
    case FunctionalityFunction:
      FunctionalityState(registers);
      break;
    case HerculesDriverFunction:
      HerculesDriverInformation(registers);
      break;
    default:
      break;
  }
}

void Video::SelectBlinkOrIntensity(pc::Registers& registers) {
  // Of the palette services only AL=03h: BL=0 turns attribute bit 7 into
  // background intensity, BL=1 back into blinking.  The BIOS keeps the choice
  // in its copy of the mode control register.
  if (!Has(PaletteServices) || pc::LowByte(registers.ax) != BlinkSubfunction) return;
  const uint8_t control = machine_.Peek(bda::Segment, bda::ModeSelect);
  const bool blink = pc::LowByte(registers.bx) != 0;
  ShowBiosData(bda::ModeSelect, static_cast<uint8_t>(blink ? control | ModeSelectBlink
                                                           : control & ~ModeSelectBlink));
}

bool Video::BlinkEnabled() const {
  return (machine_.Peek(bda::Segment, bda::ModeSelect) & ModeSelectBlink) != 0;
}

bool Video::SetUpStartScreen(uint8_t mode, uint8_t attribute, std::string_view promptLine) {
  if (!ModeFor(mode)) return false;
  SetMode(mode, false);
  const uint16_t equipment = machine_.PeekWord(bda::Segment, bda::EquipmentWord);
  machine_.PokeWord(
      bda::Segment, bda::EquipmentWord,
      static_cast<uint16_t>((equipment & ~EquipmentVideoMask) | EquipmentVideoBits(mode)));
  if (mode_.graphics) return true;
  uint8_t* memory = machine_.Memory();
  for (int row = 0; row < mode_.rows; ++row) {
    for (int column = 0; column < mode_.columns; ++column) {
      const uint32_t at = TextCellLinear(0, row, column);
      Show(memory[at], Blank);
      Show(memory[at + 1], attribute);
    }
  }
  for (size_t column = 0; column < promptLine.size() && column < mode_.columns; ++column) {
    Show(memory[TextCellLinear(0, 0, static_cast<int>(column))],
         static_cast<uint8_t>(promptLine[column]));
  }
  // The prompt stands on the first row; the program starts on the next.
  PlaceCursor(0, {1, 0});
  return true;
}

}  // namespace emu
