// SPDX-License-Identifier: GPL-2.0-or-later
// DOS (INT 20h, INT 21h) and the BIOS's INT 11h and INT 12h: terminating
// with a code, vectors, memory blocks, console output through the video
// BIOS, and the time each service takes.
#include <gtest/gtest.h>

#include <vector>

#include "tests/emu/core_fixture.h"

namespace emu {
namespace {

using harness::TestPc;

// The tests here call DOS and BIOS services as a program would, by register values and interrupt
// number, and judge them by the registers that come back and by the machine's own state. DosCall
// carries nearly all the DOS calls. A TestPc must be alive before any call, since the seam reaches
// the machine through a global pointer that its constructor sets. Each test or table case builds
// its own TestPc, so vectors, memory blocks and an ended program do not carry over.
constexpr uint8_t DosVector = 0x21;

// Registers left out are zero. The interrupt works on the same struct it is given, so the returned
// copy holds the service's results and flags.
pc::Registers DosCall(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0, uint16_t ds = 0,
                      uint16_t es = 0) {
  pc::Registers registers{};
  registers.ax = ax;
  registers.bx = bx;
  registers.dx = dx;
  registers.ds = ds;
  registers.es = es;
  pc::Interrupt(DosVector, registers);
  return registers;
}

TEST(Dos, TerminateEndsTheProgramWithItsCode) {
  struct Case {
    const char* name;
    uint8_t vector;
    uint16_t ax;
    uint8_t code;
  };
  // The odd AL values matter: INT 20h with 0xFF in AL and AH=00h with 7 in AL must both still end
  // with code 0, so a code is taken from AL for 4Ch alone.
  const Case cases[] = {
      {"4Ch with 0", DosVector, 0x4C00, 0}, {"4Ch with 1", DosVector, 0x4C01, 1},
      {"4Ch with 2", DosVector, 0x4C02, 2}, {"4Ch with 255", DosVector, 0x4CFF, 255},
      {"INT 20h", 0x20, 0x4CFF, 0},         {"AH=00h", DosVector, 0x0007, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPc pc;
    // Stays false if the interrupt leaves the lambda for good, because RunProgram regains control
    // without running the line after it.
    bool returned = false;
    const ProgramEnd end = pc.machine.RunProgram([&] {
      pc::Registers registers{};
      registers.ax = c.ax;
      pc::Interrupt(c.vector, registers);
      returned = true;
    });
    EXPECT_FALSE(returned) << "terminate returned";
    EXPECT_EQ(end.exitCode, c.code);
    EXPECT_TRUE(pc.machine.Ended());
    EXPECT_EQ(pc.machine.ExitCode(), c.code);
  }
}

// A plain global, because a vector is given an ordinary function that can capture nothing. The
// test sets it to zero before use.
int hookedCalls = 0;
void Hooked() { ++hookedCalls; }

TEST(Dos, SetAndGetVectorRoundTrip) {
  TestPc pc;
  // AH=35h takes the vector number in AL, here 1Ch, and answers in ES:BX. The pair is kept for
  // restoring at the end.
  const pc::Registers original = DosCall(0x351C);
  EXPECT_EQ(pc::MakeFarAddress(original.es, original.bx), pc::GetVector(0x1C));

  // AH=25h takes the new address in DS:DX, so the arguments 0x5678 and 0x1234 mean 1234:5678.
  DosCall(0x251C, 0, 0x5678, 0x1234);
  EXPECT_EQ(pc::GetVector(0x1C), pc::MakeFarAddress(0x1234, 0x5678));
  const pc::Registers read = DosCall(0x351C);
  EXPECT_EQ(read.es, 0x1234);
  EXPECT_EQ(read.bx, 0x5678);
  EXPECT_EQ(pc::GetVector(0x1B), pc::MakeFarAddress(DosCall(0x351B).es, DosCall(0x351B).bx))
      << "other vectors untouched";

  // A handler of the program's own, set through DOS, is what INT n reaches.
  hookedCalls = 0;
  const pc::FarAddress hook = pc::HandlerAddress(&Hooked);
  DosCall(0x2561, 0, pc::OffsetOf(hook), pc::SegmentOf(hook));
  pc::Registers registers{};
  pc::Interrupt(0x61, registers);
  EXPECT_EQ(hookedCalls, 1);

  // Restoring the saved vector.
  DosCall(0x251C, 0, original.bx, original.es);
  EXPECT_EQ(pc::MakeFarAddress(original.es, original.bx), pc::GetVector(0x1C));
}

TEST(Dos, AllocateAndFreeConventionalMemory) {
  TestPc pc;
  constexpr uint16_t ArenaParagraphs = Dos::ArenaEndSegment - Dos::ArenaFirstSegment;

  // Asking for 0xFFFF paragraphs is the usual way to learn the largest free block: the call fails
  // and leaves that size in BX.
  pc::Registers tooMuch = DosCall(0x4800, 0xFFFF);
  EXPECT_TRUE(tooMuch.flags & pc::CarryFlag);
  EXPECT_EQ(tooMuch.ax, Dos::ErrorInsufficientMemory);
  EXPECT_EQ(tooMuch.bx, ArenaParagraphs - 1) << "all of it, less the block's header";

  // Sizes are in paragraphs of 16 bytes, so 4 gives 64 bytes. AX is the segment of the usable
  // memory, past the header.
  const pc::Registers first = DosCall(0x4800, 4);  // the 64-byte state buffer
  ASSERT_FALSE(first.flags & pc::CarryFlag);
  EXPECT_GE(first.ax, Dos::ArenaFirstSegment);
  const pc::Registers second = DosCall(0x4800, 0x100);
  ASSERT_FALSE(second.flags & pc::CarryFlag);
  EXPECT_GE(second.ax, first.ax + 4) << "blocks overlap";
  EXPECT_LE(second.ax + 0x100, Dos::ArenaEndSegment);

  // The block is memory the program can use.
  for (uint16_t offset = 0; offset < 64; ++offset) pc::WriteByte(first.ax, offset, 0xA5);
  EXPECT_EQ(pc::ReadByte(first.ax, 63), 0xA5);
  EXPECT_EQ(pc::ReadByte(second.ax, 0), 0x00);

  // What is left, in one block; then nothing.
  tooMuch = DosCall(0x4800, 0xFFFF);
  const uint16_t largest = tooMuch.bx;
  // Each block costs one paragraph more than its size: 5 for the first, 257 for the second, and 1
  // for the header that the remaining block will need.
  EXPECT_EQ(largest, ArenaParagraphs - (1 + 4) - (1 + 0x100) - 1);
  const pc::Registers rest = DosCall(0x4800, largest);
  ASSERT_FALSE(rest.flags & pc::CarryFlag);
  tooMuch = DosCall(0x4800, 1);
  EXPECT_TRUE(tooMuch.flags & pc::CarryFlag);
  EXPECT_EQ(tooMuch.bx, 0);

  // Freeing makes room again; the freed block's place is found again.
  const pc::Registers freed = DosCall(0x4900, 0, 0, 0, first.ax);
  EXPECT_FALSE(freed.flags & pc::CarryFlag);
  // With the rest of the arena taken, the freed block is the one place where 4 paragraphs fit, so
  // the same segment has to come back.
  const pc::Registers again = DosCall(0x4800, 4);
  ASSERT_FALSE(again.flags & pc::CarryFlag);
  EXPECT_EQ(again.ax, first.ax);

  const pc::Registers bad = DosCall(0x4900, 0, 0, 0, 0x1234);
  EXPECT_TRUE(bad.flags & pc::CarryFlag);
  EXPECT_EQ(bad.ax, Dos::ErrorInvalidBlock);
}

TEST(Dos, CharacterOutputGoesThroughTheVideoTeletype) {
  TestPc pc;
  std::vector<uint16_t> teletype;
  // Taking over INT 10h turns each character that DOS prints into a recorded AX value, with no
  // need to look at the screen.
  pc.machine.InstallBiosVector(0x10, [&](pc::Registers& registers) {
    teletype.push_back(registers.ax);
    EXPECT_EQ(pc::HighByte(registers.bx), 0) << "page 0";
  });
  DosCall(0x0200, 0, 'x');
  const char text[] = "Hi!$not this";
  for (uint16_t i = 0; i < sizeof text; ++i) {
    pc.machine.Poke(0x3000, static_cast<uint16_t>(0x10 + i), static_cast<uint8_t>(text[i]));
  }
  // The string is at DS:DX, 3000:0010. Output stops at the '$', which is not printed itself, so
  // nothing after it may show up in the recording.
  const pc::Registers string = DosCall(0x0900, 0, 0x10, 0x3000);
  EXPECT_EQ(pc::LowByte(string.ax), '$');
  EXPECT_EQ(teletype, (std::vector<uint16_t>{0x0E78, 0x0E48, 0x0E69, 0x0E21}));
}

TEST(Bios, EquipmentAndMemorySize) {
  TestPc pc;
  // An arbitrary word is put in the data area first, so that INT 11h must read it from there to
  // pass.
  pc.machine.PokeWord(bda::Segment, bda::EquipmentWord, 0x4431);
  pc::Registers registers{};
  pc::Interrupt(0x11, registers);
  EXPECT_EQ(registers.ax, 0x4431);
  registers = {};
  pc::Interrupt(0x12, registers);
  EXPECT_EQ(registers.ax, 640);
}

TEST(Bios, EveryServiceSpendsTime) {
  struct Case {
    const char* name;
    uint8_t vector;
    uint16_t ax;
  };
  const Case cases[] = {
      {"INT 11h", 0x11, 0},
      {"INT 12h", 0x12, 0},
      {"INT 16h AH=01h", 0x16, 0x0100},
      {"INT 16h AH=02h", 0x16, 0x0200},
      {"INT 21h AH=35h", DosVector, 0x3510},
      {"INT 21h AH=25h", DosVector, 0x2560},
      {"INT 21h AH=48h", DosVector, 0x4800},
      {"INT 21h AH=30h", DosVector, 0x3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPc pc;
    pc::Registers registers{};
    registers.ax = c.ax;
    // For AH=48h this asks for one paragraph; the other calls in the table have no use for it.
    registers.bx = 1;
    const TimeNs before = pc.machine.NowNs();
    pc::Interrupt(c.vector, registers);
    EXPECT_GE(pc.machine.NowNs() - before, InterruptCallCostNs + BiosServiceCostNs);
  }
}

}  // namespace
}  // namespace emu
