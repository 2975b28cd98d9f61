// SPDX-License-Identifier: GPL-2.0-or-later
// The seam's test programs run in-process on emulated PCs, checked by what a
// user would see: screen cells, pixels, counts, exit codes, vectors.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "emu/machine.h"
#include "tests/programs/test_programs.h"
#include "tests/support/program_pc.h"

namespace {

// Runs the test programs on emulated PCs and holds the PC that the current part of a test works
// on. Start replaces the whole PC, so a test can call it again for a new case, and it must come
// before the other helpers, which all go through pc_. The usual order is Start, Schedule, Run,
// then checks of screen and vectors. The programs' own reports are read through LastAxisTiming and
// LastHooks, which belong to the process and not to the PC.
class SeamProgram : public testing::Test {
 protected:
  void Start(const char* machineName, int mode = 3) {
    pc_ = std::make_unique<harness::ProgramPc>("test", machineName, mode);
    ASSERT_TRUE(pc_->prepared);
  }
  emu::ProgramEnd Run(host::ProgramEntry entry) { return pc_->Run(entry, 60 * emu::NsPerSecond); }
  // Script lines, at virtual times after the start.
  void Schedule(std::string_view script) { pc_->Schedule(script); }
  // 0-based, as the BIOS counts.
  std::string Row(int row, int column, int length) const {
    // Cells counts from 1, so Row(3, 10, 5) reads row 4 from column 11.
    return pc_->Now().Cells(row + 1, column + 1, length);
  }
  emu::Machine& M() { return pc_->machine; }

  std::unique_ptr<harness::ProgramPc> pc_;
};

TEST_F(SeamProgram, LabelsAndScrolledWindow) {
  for (const char* name : {"vga", "cga", "mda"}) {
    SCOPED_TRACE(name);
    // Takes each adapter's own start mode, since mode 3 does not fit all three.
    Start(name, emu::FindMachineModel(name)->defaultStartMode);
    ASSERT_EQ(Run(LabelsMain).exitCode, 0);
    const emu::Video& video = M().Video();
    EXPECT_EQ(Row(3, 10, 5), "FIRST");
    EXPECT_EQ(video.TextAttribute(3, 10), 0x1E);
    // FIRST covers columns 10 to 14, so column 15 is the first cell that must keep the normal
    // attribute.
    EXPECT_EQ(video.TextAttribute(3, 15), 0x07);
    // LINE 5 scrolled away: rows 5 to 8 hold lines 6 to 9, row 9 is new.
    for (int row = 5; row <= 8; ++row) {
      EXPECT_EQ(Row(row, 0, 7), "LINE " + std::to_string(row + 1) + " ");
    }
    EXPECT_EQ(Row(9, 0, 80), std::string(80, ' '));
    EXPECT_EQ(video.TextAttribute(9, 0), 0x70);
    EXPECT_EQ(video.TextAttribute(9, 79), 0x70);
    // Rows 10 and 0 lie outside the window, below and above it, and must not have moved.
    EXPECT_EQ(Row(10, 0, 80), std::string(80, ' '));
    EXPECT_EQ(Row(0, 0, 8), "C:\\>TEST");
  }
}

TEST_F(SeamProgram, XorPixelsEraseWhatTheyCross) {
  Start("cga");
  ASSERT_EQ(Run(XorPixelsMain).exitCode, 0);
  const emu::Video& video = M().Video();
  EXPECT_EQ(video.Mode().number, 6);
  // Plain pixels cover 0 to 99 and XOR pixels 50 to 149. The overlap, 50 to 99, goes dark (1 ^ 1 =
  // 0), while 100 to 149 light up from 0. The points tested are the two ends of each stretch and
  // the first pixel beyond.
  for (const auto& [x, colour] :
       {std::pair{0, 1}, {49, 1}, {50, 0}, {99, 0}, {100, 1}, {149, 1}, {150, 0}}) {
    EXPECT_EQ(video.Pixel(x, 10), colour) << "x " << x;
  }
  EXPECT_EQ(video.Pixel(0, 9), 0);
  const emu::GraphicsCell a = video.ReadGraphicsCell(5, 2);
  EXPECT_EQ(a.kind, emu::GraphicsCell::Character);
  EXPECT_EQ(a.character, 'A');
  EXPECT_EQ(a.colour, 1);
  EXPECT_EQ(video.ReadGraphicsCell(6, 3).kind, emu::GraphicsCell::Blank);
}

TEST_F(SeamProgram, AxisCountIsThePollsScripted) {
  for (uint32_t polls : {1u, 2u, 57u, 1000u, 30000u}) {
    SCOPED_TRACE(polls);
    Start("vga");
    Schedule("at 0 stick a " + std::to_string(polls) + " 100");
    ASSERT_EQ(Run(AxisTimingMain).exitCode, 0);
    EXPECT_EQ(LastAxisTiming().Count, polls);
  }
  Start("vga");
  Schedule("at 0 stick a none");
  ASSERT_EQ(Run(AxisTimingMain).exitCode, 0);
  // The count passes through an int16_t, where this value is -1; the cast back to uint16_t makes
  // it 65535.
  EXPECT_EQ(LastAxisTiming().Count, 65535) << "a line that never drops times out";
  Start("vga");
  Schedule("at 0 port zeros");
  ASSERT_EQ(Run(AxisTimingMain).exitCode, 0);
  // The line is already low at the first poll, and the poll that finds it low is counted too.
  EXPECT_EQ(LastAxisTiming().Count, 1);
}

TEST_F(SeamProgram, KeyDuringTheCountWaitsForInterruptsOn) {
  Start("vga");
  const pc::FarAddress biosKeyboard = M().PeekVector(0x09);
  // 60000 polls of 5 us: the count runs for 300 ms; the key comes at 100 ms.
  Schedule("at 0 stick a 60000 100");
  Schedule("at 100 key a");
  ASSERT_EQ(Run(AxisTimingMain).exitCode, 0);
  const AxisTimingReport report = LastAxisTiming();
  EXPECT_EQ(report.Count, 60000);
  EXPECT_EQ(report.KeyInterruptsInCount, 0);
  // The key pressed during the count is held back, not lost: its interrupt is taken once
  // interrupts are on again.
  EXPECT_GE(report.KeyInterruptsAfter, 1);
  EXPECT_EQ(M().PeekVector(0x09), biosKeyboard) << "the hook is removed";
}

TEST_F(SeamProgram, HooksSeeTicksAndKeysThenAreRestored) {
  struct Case {
    const char* key;
    uint8_t exitCode;
  };
  for (const Case& c : {Case{"y", 0}, Case{"n", 1}}) {
    SCOPED_TRACE(c.key);
    Start("vga");
    const pc::FarAddress keyboard = M().PeekVector(0x09);
    const pc::FarAddress userTick = M().PeekVector(0x1C);
    Schedule(std::string("at 1000 key ") + c.key);
    ASSERT_EQ(Run(HooksMain).exitCode, c.exitCode);
    const HooksReport report = LastHooks();
    // 18.2 ticks a second: 18 ticks have passed at one second.
    EXPECT_EQ(report.Ticks, 18);
    EXPECT_GE(report.KeyInterrupts, 1);
    EXPECT_EQ(pc::LowByte(report.Key), static_cast<uint8_t>(c.key[0]));
    EXPECT_EQ(M().PeekVector(0x09), keyboard);
    EXPECT_EQ(M().PeekVector(0x1C), userTick);
    EXPECT_EQ(Row(0, 0, 5), "   18");
    // The BIOS wait jumps through virtual time: the program ends soon after
    // the key, not at the run's limit.
    EXPECT_LT(M().NowNs(), 1100 * emu::NsPerMs);
  }
}

TEST_F(SeamProgram, DemoShowsCountsAndEndsByKeyOrButton) {
  Start("ega");
  Schedule("at 0 stick a 250 75");
  Schedule("at 200 key esc");
  ASSERT_EQ(Run(SeamDemoMain).exitCode, 2);
  EXPECT_EQ(Row(0, 0, 9), "SEAM DEMO");
  // Each number is right-aligned in five cells: 250 in columns 2 to 6, 75 in columns 10 to 14.
  EXPECT_EQ(Row(2, 0, 15), "X   250 Y    75");
  EXPECT_EQ(Row(5, 0, 3), "BYE");

  Start("ega");
  Schedule("at 50 button a1 down");
  ASSERT_EQ(Run(SeamDemoMain).exitCode, 1);
  // The button is read once in each pass, after both axes are timed, so the end must follow the
  // press at 50 ms within 10 ms.
  EXPECT_LT(M().NowNs(), 60 * emu::NsPerMs);
}

}  // namespace
