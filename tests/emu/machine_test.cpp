// SPDX-License-Identifier: GPL-2.0-or-later
// The machine's core: the event queue, held and delivered interrupts, the
// host's stop, vectors and chaining through the seam, and a program's
// keyboard hook that consumes one key and chains the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emu/keyboard_table.h"
#include "tests/emu/core_fixture.h"

namespace emu {
namespace {

using harness::TestPc;

TEST(MachineEvents, RunInTimeOrderAndSameTimeInSchedulingOrder) {
  TestPc pc;
  const TimeNs base = pc.machine.NowNs();
  std::vector<std::string> ran;
  // Scheduled out of order on purpose, so the result shows that the queue sorts by time and that
  // the two events at 100 us keep their scheduling order.
  pc.machine.ScheduleAt(base + 300 * NsPerUs, [&] { ran.push_back("300"); });
  pc.machine.ScheduleAt(base + 100 * NsPerUs, [&] { ran.push_back("100 first"); });
  pc.machine.ScheduleAt(base + 200 * NsPerUs, [&] { ran.push_back("200"); });
  pc.machine.ScheduleAt(base + 100 * NsPerUs, [&] { ran.push_back("100 second"); });
  // Moves the clock to base + 150 us, past both events at 100 us but short of the one at 200 us.
  pc.machine.Spend(150 * NsPerUs);
  EXPECT_EQ(ran, (std::vector<std::string>{"100 first", "100 second"}));
  // The clock is now at base + 350 us, so one Spend runs two events, which must still come out in
  // time order.
  pc.machine.Spend(200 * NsPerUs);
  EXPECT_EQ(ran, (std::vector<std::string>{"100 first", "100 second", "200", "300"}));

  // An event scheduled in the past runs at the next seam call.
  pc.machine.ScheduleAt(base, [&] { ran.push_back("past"); });
  // Scheduling alone runs nothing, even when the time has already passed: the count stays at four
  // until the port read below.
  EXPECT_EQ(ran.size(), 4u);
  pc::PortIn(GamePortAddress);
  EXPECT_EQ(ran.back(), "past");
}

TEST(MachineEvents, IdleJumpsToTheNextEventExactly) {
  TestPc pc;
  // The odd 7 ns would show up any rounding of the idle jump to whole microseconds or
  // milliseconds.
  const TimeNs at = 3 * NsPerMs + 7;
  TimeNs ranAt = 0;
  pc.machine.ScheduleAt(at, [&] { ranAt = pc.machine.NowNs(); });
  pc.machine.IdleUntilNextEvent();
  EXPECT_EQ(ranAt, at);
  EXPECT_EQ(pc.machine.NowNs(), at);
}

TEST(MachineStop, RequestStopEndsTheRunAtTheNextSeamCall) {
  struct Case {
    const char* name;
    void (*call)();
  };
  const Case cases[] = {
      {"port read", [] { pc::PortIn(GamePortAddress); }},
      {"port write", [] { pc::PortOut(GamePortAddress, 0); }},
      {"memory read", [] { pc::ReadByte(0x40, 0x10); }},
      {"interrupt enable", [] { pc::EnableInterrupts(); }},
      {"BIOS service",
       [] {
         pc::Registers registers{};
         pc::Interrupt(0x11, registers);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPc pc;
    // The request is made before the program starts and stays pending, so the first seam call
    // inside RunProgram is the one that ends the run.
    pc.machine.RequestStop(StopReason::HostQuit);
    bool returned = false;
    const ProgramEnd end = pc.machine.RunProgram([&] {
      c.call();
      returned = true;
    });
    EXPECT_FALSE(returned) << "the seam call returned";
    EXPECT_EQ(end.stopped, StopReason::HostQuit);
    // A stopped run carries a stop reason and no exit code; a program that exits by itself has it
    // the other way round.
    EXPECT_FALSE(end.exitCode);
  }
}

TEST(MachineStop, ScheduledStopEndsABusyLoop) {
  TestPc pc;
  // The loop below has no exit of its own. Each port read costs emulated time, and that brings the
  // clock to 50 ms, where this event asks for the stop.
  pc.machine.ScheduleAt(50 * NsPerMs, [&] { pc.machine.RequestStop(StopReason::TimedOut); });
  const ProgramEnd end = pc.machine.RunProgram([] {
    for (;;) pc::PortIn(GamePortAddress);
  });
  EXPECT_EQ(end.stopped, StopReason::TimedOut);
  EXPECT_GE(pc.machine.NowNs(), 50 * NsPerMs);
  // The read that crosses 50 ms may overshoot by its own cost, hence an upper bound of two reads
  // and not an exact time.
  EXPECT_LT(pc.machine.NowNs(), 50 * NsPerMs + 2 * PortReadCostNs);
}

// ---- A program's end leaves its stack without unwinding ----------------------

int unwoundGuards = 0;
// Placed in a program's frame as a witness: the count rises only if that frame's destructors run.
// It has to stay at 0, so a program run on the machine can't count on destructors for its cleanup
// when it ends this way.
struct Guard {
  ~Guard() { ++unwoundGuards; }
};

// Runs nested in a port read of the program's loop, so the exit has to leave the interrupt
// handler's frames as well as the program's.
void ExitFromTheTickHook() { pc::Exit(7); }

TEST(MachineEnd, EveryWayOfEndingLeavesTheProgramsFramesAsTheyAre) {
  struct Case {
    const char* name;
    void (*program)(Machine& machine);
    ProgramEnd expected;
  };
  const Case cases[] = {
      {"Exit", [](Machine&) { pc::Exit(3); }, {3, {}}},
      {"INT 21h AH=4Ch",
       [](Machine&) {
         pc::Registers registers{};
         // AH = 4Ch ends the program and AL is its exit code, so 4C05h gives 5.
         registers.ax = 0x4C05;
         pc::Interrupt(0x21, registers);
       },
       {5, {}}},
      {"Exit in the program's own tick handler",
       [](Machine&) {
         // The BIOS's timer handler calls INT 1Ch on each tick, so the loop below only has to pass
         // time until the first one.
         pc::SetVector(0x1C, pc::HandlerAddress(ExitFromTheTickHook));
         for (;;) pc::PortIn(GamePortAddress);
       },
       {7, {}}},
      {"a stop while the BIOS waits for a key",
       [](Machine& machine) {
         // Must be scheduled before the INT 16h call, which waits for a key that never comes; the
         // stop has to arrive from the event queue during that wait.
         machine.ScheduleAt(machine.NowNs() + NsPerMs,
                            [&machine] { machine.RequestStop(StopReason::HostQuit); });
         pc::Registers registers{};
         pc::Interrupt(0x16, registers);
       },
       {{}, StopReason::HostQuit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPc pc;
    // The counter is global and shared by the cases, so each one starts it again from zero.
    unwoundGuards = 0;
    bool returned = false;
    const ProgramEnd end = pc.machine.RunProgram([&] {
      Guard guard;
      c.program(pc.machine);
      returned = true;
    });
    EXPECT_FALSE(returned);
    EXPECT_EQ(end.exitCode, c.expected.exitCode);
    EXPECT_EQ(end.stopped, c.expected.stopped);
    EXPECT_EQ(unwoundGuards, 0) << "a frame of the program was unwound";
    EXPECT_EQ(CurrentMachine, &pc.machine) << "the seam's machine comes back";
    // The machine goes on after its program: events run and time passes.
    bool ran = false;
    pc.machine.ScheduleAt(pc.machine.NowNs() + NsPerUs, [&] { ran = true; });
    pc.machine.Spend(2 * NsPerUs);
    EXPECT_TRUE(ran);
  }
}

// ---- What seam calls cost ----------------------------------------------------

TEST(MachineCosts, EachSeamCallCostsItsEntryOfTheTable) {
  struct Case {
    const char* name;
    void (*call)();
    TimeNs costNs;
  };
  const Case cases[] = {
      {"GetVector", [] { pc::GetVector(0x1C); }, 4 * NsPerUs},
      {"SetVector", [] { pc::SetVector(0x60, pc::MakeFarAddress(0x1234, 0x10)); }, 4 * NsPerUs},
      {"ReadByte", [] { pc::ReadByte(0x40, 0x10); }, 1 * NsPerUs},
      {"PortIn", [] { pc::PortIn(0x61); }, 5 * NsPerUs},
      {"PortOut", [] { pc::PortOut(0x61, 0); }, 5 * NsPerUs},
      {"INT 21h AH=35h",
       [] {
         pc::Registers registers{};
         // AH = 35h asks for a vector and AL names it, here 1Ch.
         registers.ax = 0x351C;
         pc::Interrupt(0x21, registers);
       },
       22 * NsPerUs},  // the call and the service's body
      {"INT 21h AH=25h",
       [] {
         pc::Registers registers{};
         // AH = 25h sets the vector in AL, here 60h, which nothing raises in this test.
         registers.ax = 0x2560;
         pc::Interrupt(0x21, registers);
       },
       22 * NsPerUs},  // the call and the service's body
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new machine for each case keeps a changed vector or port from carrying over, and its clock
    // is far from the first timer tick, whose handler would add to the measured cost.
    TestPc pc;
    const TimeNs before = pc.machine.NowNs();
    c.call();
    EXPECT_EQ(pc.machine.NowNs() - before, c.costNs);
  }
}

// ---- Interrupts held while the flag is off ----------------------------------

TEST(MachineInterrupts, KeyPressedWhileInterruptsAreOffIsTakenWhenTheyComeOn) {
  TestPc pc;
  pc::DisableInterrupts();
  pc.machine.Keyboard().KeyDown(0x1E);  // a
  // A program timing an axis: 20 ms of polls with interrupts off.
  for (int poll = 0; poll < 4000; ++poll) pc::PortIn(GamePortAddress);
  // The key is latched as a request at the PIC; with the flag off it goes no further, so the
  // BIOS's buffer is still empty.
  EXPECT_TRUE(pc.machine.Pic().Requested(IrqKeyboard));
  EXPECT_TRUE(pc.BufferedKeys().empty());

  pc::EnableInterrupts();
  // A buffered key has its scan code in the high byte and its character in the low one: 1Eh and
  // 61h, 'a'.
  EXPECT_EQ(pc.BufferedKeys(), std::vector<uint16_t>{0x1E61});
  EXPECT_FALSE(pc.machine.Pic().Requested(IrqKeyboard));
}

TEST(MachineInterrupts, TickDueWhileInterruptsAreOffIsCountedWhenTheyComeOn) {
  TestPc pc;
  pc::DisableInterrupts();
  // The extra millisecond puts the clock safely past the first tick.
  pc.RunFor(Timer::TickDueNs(1) + NsPerMs);
  EXPECT_EQ(pc.TickCount(), 0u);
  // Ticks that fall due while one waits are lost, as on the PC.
  pc.RunFor(Timer::TickDueNs(1));
  EXPECT_EQ(pc.TickCount(), 0u);
  pc::EnableInterrupts();
  // Two ticks fell due, but the PIC holds one request per line, so the count rises by one and not
  // two.
  EXPECT_EQ(pc.TickCount(), 1u);
}

// A program handler for INT 08h that never ends the interrupt at the PIC.
int ticksWithoutEoi = 0;
void TickWithoutEoi() { ++ticksWithoutEoi; }

TEST(MachineInterrupts, MissingEndOfInterruptBlocksLowerPriorityLines) {
  TestPc pc;
  ticksWithoutEoi = 0;
  // Kept so that the BIOS's handler can be put back below.
  const pc::FarAddress biosTick = pc::GetVector(Timer::TickVector);
  pc::SetVector(Timer::TickVector, pc::HandlerAddress(&TickWithoutEoi));
  pc.RunFor(Timer::TickDueNs(1) + NsPerMs);
  ASSERT_EQ(ticksWithoutEoi, 1);
  ASSERT_TRUE(pc.machine.Pic().InService(IrqTimer));

  pc.machine.Keyboard().KeyDown(0x1E);
  pc.RunFor(Timer::TickDueNs(2));
  EXPECT_TRUE(pc.BufferedKeys().empty()) << "IRQ 1 passed an IRQ 0 in service";
  EXPECT_EQ(ticksWithoutEoi, 1) << "IRQ 0 was taken again while in service";

  // The later ticks wait too; the BIOS's handler takes them and ends each.
  pc::SetVector(Timer::TickVector, biosTick);
  pc::PortOut(PicCommandPort, PicEndOfInterrupt);
  // Taken before the program's next step.
  pc::PortIn(GamePortAddress);
  EXPECT_EQ(pc.BufferedKeys(), std::vector<uint16_t>{0x1E61});
}

TEST(MachineInterrupts, MaskedLineWaitsUntilUnmasked) {
  TestPc pc;
  // Bit n of the mask holds back line n, so 02h masks IRQ 1 alone.
  pc::PortOut(PicMaskPort, 0x02);       // keyboard masked
  pc.machine.Keyboard().KeyDown(0x30);  // b
  pc.RunFor(5 * NsPerMs);
  EXPECT_TRUE(pc.BufferedKeys().empty());
  EXPECT_EQ(pc::PortIn(PicMaskPort), 0x02);
  pc::PortOut(PicMaskPort, 0x00);
  // The seam call gives the machine its chance to deliver the request that was kept while the line
  // was masked.
  pc::PortIn(GamePortAddress);
  EXPECT_EQ(pc.BufferedKeys(), std::vector<uint16_t>{0x3062});
}

// ---- Vectors through the seam -----------------------------------------------

int firstCalls = 0;
int secondCalls = 0;
// Starts as true so that the check for false fails if the handler never ran.
bool flagInsideHandler = true;
void FirstHandler() {
  ++firstCalls;
  flagInsideHandler = CurrentMachine->InterruptsEnabled();
}
void SecondHandler() { ++secondCalls; }

TEST(MachineVectors, SetGetHandlerAddressAndChainThroughTheSeam) {
  TestPc pc;
  firstCalls = secondCalls = 0;
  constexpr uint8_t Vector = 0x60;
  const pc::FarAddress first = pc::HandlerAddress(&FirstHandler);
  const pc::FarAddress second = pc::HandlerAddress(&SecondHandler);
  // Asking twice for the same function gives the same address, so addresses can be compared to
  // tell which handler a vector holds.
  EXPECT_EQ(pc::HandlerAddress(&FirstHandler), first);
  EXPECT_NE(first, second);

  pc::SetVector(Vector, first);
  EXPECT_EQ(pc::GetVector(Vector), first);
  // The vector lives in the interrupt table at 0000:0180 as offset, segment.
  EXPECT_EQ(pc::ReadWord(0, Vector * 4), pc::OffsetOf(first));
  EXPECT_EQ(pc::ReadWord(0, Vector * 4 + 2), pc::SegmentOf(first));

  pc::Registers registers{};
  pc::Interrupt(Vector, registers);
  EXPECT_EQ(firstCalls, 1);
  EXPECT_FALSE(flagInsideHandler) << "handlers run with interrupts off";
  EXPECT_TRUE(pc.machine.InterruptsEnabled()) << "the caller's flag comes back";

  // Chaining calls the handler at a far address directly and then comes back here, whether or not
  // a vector points to it.
  pc::ChainInterrupt(second);
  pc::ChainInterrupt(pc::GetVector(Vector));
  EXPECT_EQ(secondCalls, 1);
  EXPECT_EQ(firstCalls, 2);

  // Restoring the BIOS's vector: chaining to it reaches the BIOS.
  const pc::FarAddress equipment = pc::GetVector(0x11);
  pc::SetVector(Vector, equipment);
  pc::Interrupt(Vector, registers);
  EXPECT_EQ(firstCalls, 2);
  // INT 11h returns the equipment word in AX, so a match with the BIOS data area shows that vector
  // 60h led to the BIOS's service.
  EXPECT_EQ(registers.ax, pc.machine.PeekWord(bda::Segment, bda::EquipmentWord));
}

// ---- A keyboard hook that consumes F10 --------------------------------------

pc::FarAddress previousKeyboard = 0;
int f10Seen = 0;

void ConsumeF10() {
  // Reading the byte doesn't use it up: the BIOS's handler reads the same one again when the hook
  // chains.
  const uint8_t code = pc::PortIn(Keyboard::DataPort);
  // Only the make code matches. F10's break code has bit 7 set and is chained, and the BIOS stores
  // no key for it.
  if (code == ScanF10) {
    ++f10Seen;
    // The BIOS's handler doesn't run for a consumed key, so the hook does its work: it pulses the
    // acknowledge bit, puts the port back as it was, and ends the interrupt. Without the last step
    // IRQ 1 would stay in service and block later keys.
    const uint8_t control = pc::PortIn(SystemControlPort);
    pc::PortOut(SystemControlPort, static_cast<uint8_t>(control | KeyboardAcknowledge));
    pc::PortOut(SystemControlPort, control);
    pc::PortOut(PicCommandPort, PicEndOfInterrupt);
    return;
  }
  pc::ChainInterrupt(previousKeyboard);
}

TEST(MachineKeyboardHook, ConsumedKeyNeverReachesTheBiosOthersDo) {
  TestPc pc;
  f10Seen = 0;
  // Has to be saved before the hook goes in, because ConsumeF10 chains through it from the first
  // key on.
  previousKeyboard = pc::GetVector(Keyboard::KeyboardVector);
  pc::SetVector(Keyboard::KeyboardVector, pc::HandlerAddress(&ConsumeF10));

  pc.SendBytes({0x1E, 0x9E,                           // a
                ScanF10, ScanF10 | 0x80,              // F10
                0x2A, ScanF10, ScanF10 | 0x80, 0xAA,  // Shift+F10
                0x1D, ScanF10, ScanF10 | 0x80, 0x9D,  // Ctrl+F10
                0x38, ScanF10, ScanF10 | 0x80, 0xB8,  // Alt+F10
                0x30, 0xB0});                         // b
  // One for each F10 make code: plain, with Shift, with Ctrl and with Alt.
  EXPECT_EQ(f10Seen, 4);
  EXPECT_EQ(pc.BufferedKeys(), (std::vector<uint16_t>{0x1E61, 0x3062}));
  // The chained modifiers still reached the BIOS and were released there.
  EXPECT_EQ(pc.machine.Peek(bda::Segment, bda::ShiftFlags), 0);
  EXPECT_FALSE(pc.machine.Pic().InService(IrqKeyboard));

  // Unhooked, F10 is an ordinary key again.
  pc::SetVector(Keyboard::KeyboardVector, previousKeyboard);
  pc.SendBytes({ScanF10, ScanF10 | 0x80});
  // F10 has no character, so its entry is scan code 44h over a zero byte.
  EXPECT_EQ(pc.BufferedKeys(), (std::vector<uint16_t>{0x1E61, 0x3062, 0x4400}));
  EXPECT_EQ(f10Seen, 4);
}

}  // namespace
}  // namespace emu
