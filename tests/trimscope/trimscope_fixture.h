// SPDX-License-Identifier: GPL-2.0-or-later
// The calibration tool run in-process on the harness, and what its tests
// share: the pixel writes it makes, the usual way into the graphics phases,
// rows of text, the tones it asks for.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "emu/machine.h"
#include "tests/support/picture.h"
#include "tests/support/program_pc.h"
#include "trimscope/trimscope.h"

namespace harness {

using harness::AddLine;
using harness::Capture;
using harness::Difference;
using harness::DifferenceIs;
using harness::LitPixels;
using harness::LitPixelsAre;
using harness::Ms;
using harness::NoRect;
using harness::Outline;
using harness::Point;
using harness::PointSet;
using harness::Rect;
using harness::Screen;
using host::ToneChange;

// One pixel written through the video BIOS (INT 10h AH=0Ch).
struct PixelWrite {
  int x, y;
  uint8_t value;  // bit 7: exclusive-or
};

// The tool on the harness, with every pixel write through the video BIOS
// noted.
class TrimscopePc : public harness::ProgramPc {
 public:
  explicit TrimscopePc(std::string_view machineName = "vga", int startMode = -1,
                       uint8_t attribute = 0x07)
      : ProgramPc("trimscope", machineName, startMode, attribute) {
    RecordPixelWrites();
  }

  // The tool itself, or a probe that calls some of its procedures.
  emu::ProgramEnd Run(emu::TimeNs limitNs = 30 * emu::NsPerSecond,
                      host::ProgramEntry entry = trimscope::TrimscopeMain) {
    return ProgramPc::Run(entry, limitNs);
  }

  std::vector<PixelWrite> pixelWrites;

 private:
  // Puts a recorder in front of the video BIOS: it notes every pixel write
  // and passes each call on unchanged, at no cost in virtual time.
  void RecordPixelWrites() {
    constexpr uint8_t VideoVector = 0x10;
    constexpr uint8_t WritePixelService = 0x0C;
    const pc::FarAddress bios = machine.PeekVector(VideoVector);
    recorder_ = machine.InstallBiosVector(VideoVector, [this, bios](pc::Registers& registers) {
      if (pc::HighByte(registers.ax) == WritePixelService) {
        pixelWrites.push_back({static_cast<int16_t>(registers.cx),
                               static_cast<int16_t>(registers.dx), pc::LowByte(registers.ax)});
      }
      SetVectorFree(VideoVector, bios);
      machine.CallVector(VideoVector, registers);
      SetVectorFree(VideoVector, recorder_);
    });
  }
  void SetVectorFree(uint8_t number, pc::FarAddress address) {
    machine.PokeWord(0, static_cast<uint16_t>(number * 4), pc::OffsetOf(address));
    machine.PokeWord(0, static_cast<uint16_t>(number * 4 + 2), pc::SegmentOf(address));
  }

  pc::FarAddress recorder_ = 0;
};

// The usual way into the graphics phases: a key at the introduction, "g" in
// the button test.  The sweep's loop runs from about 1.45 s on.
constexpr std::string_view IntroThenGo =
    "at 300 key space\n"
    "at 400 key g\n";

// A row of text: the text, then blanks up to the width.
inline std::string Padded(const std::string& text, size_t width = 80) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// What the timer reports for a tone request of f Hz: its input over the
// divisor 1193180 div f.
inline uint32_t HeardHz(uint16_t f) { return 1193180u / (1193180u / f); }

}  // namespace harness
