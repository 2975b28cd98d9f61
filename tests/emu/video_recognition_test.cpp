// SPDX-License-Identifier: GPL-2.0-or-later
// The signs by which programs recognise each machine's display: the
// equipment word, the EGA information service, the display combination and
// functionality services of VGA and MCGA, the Hercules driver's service, the
// AT&T/Olivetti ROM signature and model byte, and the video option ROM.
// A service that an adapter's BIOS does not have leaves every register as
// it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "emu/machine.h"
#include "tests/emu/video_fixture.h"

namespace emu {
namespace {

using harness::VideoVector;
// Segment passed in ES for the AH=1Bh state block. One test leaves DI at 0 and reads fields at
// their plain offsets; the other passes DI=0100h and 0200h, so its offsets are the same fields
// shifted by DI.
constexpr uint16_t BufferSegment = 0x2000;

class VideoPc : public harness::VideoBiosPc {
 public:
  explicit VideoPc(const char* name) : VideoBiosPc(name) {}

  // Takes the registers by value and returns what CallVector left in that copy. The caller's own
  // set stays as it was asked, and the checks for a missing service compare against it.
  pc::Registers Call(uint8_t vector, pc::Registers r) {
    machine.CallVector(vector, r);
    return r;
  }
};

// The answer to AX=1200h with BL=10h. BH is 0 for colour and 1 for mono; BL counts memory in 64 KB
// steps less one, so 0 means 64 KB and 3 means 256 KB.
struct EgaAnswer {
  uint8_t bh, bl, cl;  // colour/mono, memory code, switch settings
};

// Bit n of modes[i] stands for mode 8*i+n. E0h in byte 1 thus means modes 0Dh, 0Eh and 0Fh, and
// 0Ah in byte 2 means 11h and 13h.
struct FunctionalityAnswer {
  uint8_t combination;
  uint8_t modes[3];  // the static table's supported-modes bitmap
};

// An empty optional means that the machine's BIOS lacks the service, and the test then expects the
// registers back unchanged. A row fills combination and functionality together or leaves both
// empty.
struct Case {
  const char* machine;
  uint16_t equipmentVideo;  // bits 4-5 of the equipment word
  std::optional<EgaAnswer> ega;
  std::optional<uint8_t> combination;  // AX=1A00h, BL
  std::optional<FunctionalityAnswer> functionality;
  bool herculesDriver;
  bool olivetti;
  bool videoRom;
};

constexpr FunctionalityAnswer VgaColour = {0x08, {0xFF, 0xE0, 0x0F}};
constexpr FunctionalityAnswer VgaMono = {0x07, {0xFF, 0xE0, 0x0F}};
constexpr FunctionalityAnswer McgaColour = {0x0C, {0x7F, 0x00, 0x0A}};

// The rows are positional, and the three bools at the end can be swapped without a compile error.
// mcga is the mixed row: it answers the combination and functionality calls but has neither the
// EGA answer nor an option ROM.
const Case Cases[] = {
    {"mda", 0x30, {}, {}, {}, false, false, false},
    {"hercules", 0x30, {}, {}, {}, false, false, false},
    {"hercules-driver", 0x30, {}, {}, {}, true, false, false},
    {"cga", 0x20, {}, {}, {}, false, false, false},
    {"ega", 0x20, EgaAnswer{0, 3, 0x09}, {}, {}, false, false, true},
    {"ega-64k", 0x20, EgaAnswer{0, 0, 0x09}, {}, {}, false, false, true},
    {"ega-200", 0x20, EgaAnswer{0, 3, 0x07}, {}, {}, false, false, true},
    {"ega-mono", 0x30, EgaAnswer{1, 3, 0x0B}, {}, {}, false, false, true},
    {"vga", 0x20, EgaAnswer{0, 3, 0x09}, 0x08, VgaColour, false, false, true},
    {"vga-mono", 0x20, EgaAnswer{0, 3, 0x0B}, 0x07, VgaMono, false, false, true},
    {"mcga", 0x20, {}, 0x0C, McgaColour, false, false, false},
    {"olivetti-cga", 0x20, {}, {}, {}, false, true, false},
    {"olivetti-ega", 0x20, EgaAnswer{0, 3, 0x09}, {}, {}, false, true, true},
    {"olivetti-vga", 0x20, EgaAnswer{0, 3, 0x09}, 0x08, VgaColour, false, true, true},
};

TEST(VideoRecognition, TheEquipmentWordReportsTheStartUpDisplay) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.machine);
    VideoPc pc(c.machine);
    const pc::Registers r = pc.Call(0x11, pc::Registers{});
    EXPECT_EQ(r.ax & 0x30, c.equipmentVideo);
    EXPECT_EQ(r.ax, pc.machine.PeekWord(0x40, 0x10));
  }
}

TEST(VideoRecognition, EgaInformationAnswersOnEgaAndVgaOnly) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.machine);
    VideoPc pc(c.machine);
    pc::Registers asked{};
    asked.ax = 0x1200;
    // BL=10h selects the information call. BH=FFh and CL=CDh match no row's answer, so a service
    // that returns without filling them fails on the adapters that should answer.
    asked.bx = 0xFF10;
    asked.cx = 0xABCD;
    const pc::Registers r = pc.Call(VideoVector, asked);
    if (c.ega) {
      EXPECT_EQ(pc::HighByte(r.bx), c.ega->bh);
      EXPECT_EQ(pc::LowByte(r.bx), c.ega->bl);
      EXPECT_EQ(pc::LowByte(r.cx), c.ega->cl);
    } else {
      EXPECT_EQ(r.bx, asked.bx);
      EXPECT_EQ(r.cx, asked.cx);
    }
  }
}

TEST(VideoRecognition, DisplayCombinationAnswersOnVgaAndMcgaOnly) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.machine);
    VideoPc pc(c.machine);
    pc::Registers asked{};
    asked.ax = 0x1A00;
    asked.bx = 0x1234;
    const pc::Registers r = pc.Call(VideoVector, asked);
    if (c.combination) {
      EXPECT_EQ(pc::LowByte(r.ax), 0x1A);
      EXPECT_EQ(pc::LowByte(r.bx), *c.combination);
      EXPECT_EQ(pc::HighByte(r.bx), 0x00);  // no second display
    } else {
      EXPECT_EQ(r.ax, asked.ax);
      EXPECT_EQ(r.bx, asked.bx);
    }
  }
}

TEST(VideoRecognition, FunctionalityStateListsTheModesOnVgaAndMcgaOnly) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.machine);
    VideoPc pc(c.machine);
    // EEh marks 64 bytes of the buffer beforehand. On machines without the service, the marks at
    // offsets 0 and 25h show that no block was written there.
    for (uint16_t at = 0; at < 64; ++at) pc.machine.Poke(BufferSegment, at, 0xEE);
    pc::Registers asked{};
    asked.ax = 0x1B00;
    asked.es = BufferSegment;
    const pc::Registers r = pc.Call(VideoVector, asked);
    if (!c.functionality) {
      EXPECT_EQ(r.ax, asked.ax);
      EXPECT_EQ(pc.machine.Peek(BufferSegment, 0), 0xEE);
      EXPECT_EQ(pc.machine.Peek(BufferSegment, 0x25), 0xEE);
      continue;
    }
    EXPECT_EQ(pc::LowByte(r.ax), 0x1B);
    EXPECT_EQ(pc.machine.Peek(BufferSegment, 0x25), c.functionality->combination);
    // The block opens with a far pointer to the static table, offset word first. The mode bitmap
    // is the first three bytes of that table, so it is read through this pointer and not from the
    // buffer.
    const uint16_t tableOffset = pc.machine.PeekWord(BufferSegment, 0);
    const uint16_t tableSegment = pc.machine.PeekWord(BufferSegment, 2);
    for (uint16_t i = 0; i < 3; ++i) {
      SCOPED_TRACE("mode byte " + std::to_string(i));
      EXPECT_EQ(pc.machine.Peek(tableSegment, static_cast<uint16_t>(tableOffset + i)),
                c.functionality->modes[i]);
    }
    // The state of the mode in force: mode 3, 80 columns, 25 rows.
    EXPECT_EQ(pc.machine.Peek(BufferSegment, 0x04), 0x03);
    EXPECT_EQ(pc.machine.PeekWord(BufferSegment, 0x05), 80);
    EXPECT_EQ(pc.machine.Peek(BufferSegment, 0x22), 25);
  }
}

TEST(VideoRecognition, FunctionalityStateFollowsTheModeAndWantsBxZero) {
  VideoPc pc("vga");
  pc::Registers setMode{};
  setMode.ax = 0x0012;
  pc.Call(VideoVector, setMode);
  pc::Registers asked{};
  asked.ax = 0x1B00;
  asked.es = BufferSegment;
  asked.di = 0x0100;
  // With DI=0100h the block starts there: the mode byte, at offset 04h, is read at 0104h, and the
  // row count, at 22h, is read at 0122h.
  EXPECT_EQ(pc::LowByte(pc.Call(VideoVector, asked).ax), 0x1B);
  EXPECT_EQ(pc.machine.Peek(BufferSegment, 0x0104), 0x12);
  EXPECT_EQ(pc.machine.Peek(BufferSegment, 0x0122), 30);      // rows
  EXPECT_EQ(pc.machine.PeekWord(BufferSegment, 0x0123), 16);  // character height
  EXPECT_EQ(pc.machine.PeekWord(BufferSegment, 0x0127), 16);  // colours
  EXPECT_EQ(pc.machine.Peek(BufferSegment, 0x012A), 3);       // 480 scan lines

  asked.bx = 0x0001;
  asked.di = 0x0200;
  // A non-zero BX must leave AX as asked. The test has not touched this part of the buffer before,
  // so a block stored all the same would show 12h, the mode in force, at 0204h.
  EXPECT_EQ(pc.Call(VideoVector, asked).ax, 0x1B00);
  EXPECT_EQ(pc.machine.Peek(BufferSegment, 0x0204), 0x00);
}

TEST(VideoRecognition, HerculesDriverAnswersOnlyWhenLoaded) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.machine);
    VideoPc pc(c.machine);
    pc::Registers asked{};
    asked.ax = 0xEF00;
    asked.dx = 0xFFFF;
    const pc::Registers r = pc.Call(VideoVector, asked);
    if (c.herculesDriver) {
      EXPECT_EQ(pc::LowByte(r.dx), 0x00);   // the Hercules Graphics Card
      EXPECT_EQ(pc::HighByte(r.dx), 0x01);  // "full": both pages
    } else {
      EXPECT_EQ(r.dx, 0xFFFF);
    }
  }
}

TEST(VideoRecognition, RomsCarryTheOlivettiSignatureAndTheVideoRom) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.machine);
    VideoPc pc(c.machine);
    std::string signature;
    for (uint16_t i = 0; i < 4; ++i) {
      signature += static_cast<char>(pc.machine.ReadByte(0xFC00, static_cast<uint16_t>(0x50 + i)));
    }
    EXPECT_EQ(signature == "OLIV", c.olivetti) << signature;
    EXPECT_EQ(pc.machine.ReadByte(0xF000, 0xFFFE), c.olivetti ? 0x00 : 0xFC);
    const bool rom =
        pc.machine.ReadByte(0xC000, 0) == 0x55 && pc.machine.ReadByte(0xC000, 1) == 0xAA;
    EXPECT_EQ(rom, c.videoRom);
    if (rom) {
      EXPECT_GT(pc.machine.ReadByte(0xC000, 2), 0);  // its size in 512-byte blocks
    }
    // ROM stays ROM: a program's write changes nothing.
    pc.machine.WriteByte(0xFC00, 0x50, 'X');
    // Neither expected value is 'X', so a write that got through would show on machines with and
    // without the signature.
    EXPECT_EQ(pc.machine.ReadByte(0xFC00, 0x50), c.olivetti ? 'O' : 0x00);
  }
}

}  // namespace
}  // namespace emu
