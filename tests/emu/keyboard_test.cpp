// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard controller (ports 0x60, 0x64, the port 0x61 acknowledge), the
// BIOS INT 09h handler (translation, shift and toggle states, the 15-key
// buffer, Ctrl-Break) and INT 16h (waiting without spinning, peeking).
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "emu/keyboard_table.h"
#include "tests/emu/core_fixture.h"

namespace emu {
namespace {

using harness::TestPc;

// These tests push scan codes into the emulated keyboard and follow them along the path to a
// program: controller output buffer, IRQ 1, the INT 09h handler, the BIOS ring buffer, and INT
// 16h. Tap, With and Join build the byte sequences, and TestPc::SendBytes feeds them in at a pace
// that loses none. Where a test needs bytes to stay in the controller or the keyboard, it turns
// interrupts off first and calls KeyDown and KeyUp directly. The handlers that tests hook into
// vectors are plain functions, so they report through globals that each test must reset.
constexpr uint8_t Released = Keyboard::BreakCodeBit;
constexpr uint8_t ScanA = 0x1E;
constexpr uint8_t ScanG = 0x22;
constexpr uint8_t ScanHome = 0x47;
constexpr uint8_t ScanUp = 0x48;

// Make and break of a key.
std::vector<uint8_t> Tap(uint8_t key) { return {key, static_cast<uint8_t>(key | Released)}; }

// The bytes of keys typed while the modifiers are held.
std::vector<uint8_t> With(std::initializer_list<uint8_t> modifiers, std::vector<uint8_t> keys) {
  // The modifiers' make codes come first, then the keys, then the modifiers' break codes, so that
  // every key falls inside the hold. With({ScanCtrl}, Tap(0x2E)) gives Ctrl down, 0x2E, 0xAE, Ctrl
  // up.
  std::vector<uint8_t> bytes(modifiers);
  bytes.insert(bytes.end(), keys.begin(), keys.end());
  for (uint8_t modifier : modifiers) bytes.push_back(static_cast<uint8_t>(modifier | Released));
  return bytes;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> bytes;
  for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

// ---- The controller ---------------------------------------------------------

TEST(KeyboardController, OneByteAtATimeEachAnIntervalAfterTheLastWasRead) {
  TestPc pc;
  // With interrupts on, the INT 09h handler would take the byte before the test could look at the
  // ports.
  pc::DisableInterrupts();
  pc.machine.Keyboard().KeyDown(ScanA);
  pc.machine.Keyboard().KeyUp(ScanA);
  // The first byte reaches the output buffer at once; the break code waits in the keyboard's
  // queue.
  EXPECT_EQ(pc::PortIn(Keyboard::StatusPort) & Keyboard::OutputBufferFull, 1);
  EXPECT_TRUE(pc.machine.Pic().Requested(IrqKeyboard));
  EXPECT_EQ(pc::PortIn(Keyboard::DataPort), ScanA);
  // The interval to the next byte runs from this read, not from the moment the key was pressed.
  const TimeNs readAt = pc.machine.NowNs();
  EXPECT_EQ(pc::PortIn(Keyboard::StatusPort) & Keyboard::OutputBufferFull, 0);
  // The data register keeps its byte after the read.
  EXPECT_EQ(pc::PortIn(Keyboard::DataPort), ScanA);

  // No handler runs here, so the test does its part by hand. Acknowledging clears the old request,
  // and the end of interrupt frees the line, so a request seen later must belong to the break
  // code.
  pc.machine.Pic().Acknowledge(IrqKeyboard);
  pc.machine.Pic().WriteCommand(PicEndOfInterrupt);
  // Each poll itself takes PortReadCostNs. Stopping one read short of the deadline keeps the last
  // poll from finishing after the byte is due.
  while (pc.machine.NowNs() + PortReadCostNs < readAt + KeyboardByteIntervalNs) {
    ASSERT_EQ(pc::PortIn(Keyboard::StatusPort) & Keyboard::OutputBufferFull, 0)
        << "the break code came early";
  }
  pc.RunFor(PortReadCostNs);
  EXPECT_EQ(pc::PortIn(Keyboard::StatusPort) & Keyboard::OutputBufferFull, 1);
  EXPECT_TRUE(pc.machine.Pic().Requested(IrqKeyboard));
  EXPECT_EQ(pc::PortIn(Keyboard::DataPort), ScanA | Released);
}

TEST(KeyboardController, AcknowledgePulseOnPort61EmptiesTheOutputBuffer) {
  TestPc pc;
  pc::DisableInterrupts();
  pc.machine.Keyboard().KeyDown(ScanA);
  pc.machine.Keyboard().KeyDown(ScanG);
  ASSERT_EQ(pc::PortIn(Keyboard::StatusPort) & Keyboard::OutputBufferFull, 1);
  // The old value is kept because the other bits of port 0x61 must survive the pulse: the
  // acknowledge bit goes up, then the saved value is written back.
  const uint8_t control = pc::PortIn(0x61);
  pc::PortOut(0x61, static_cast<uint8_t>(control | KeyboardAcknowledge));
  pc::PortOut(0x61, control);
  EXPECT_EQ(pc::PortIn(Keyboard::StatusPort) & Keyboard::OutputBufferFull, 0);
  EXPECT_EQ(pc::PortIn(0x61), control) << "the pulse leaves port 0x61 as it was";
  // The pulse counts as taking the byte, although port 0x60 was never read, so the next one
  // follows after the usual interval.
  pc.RunFor(KeyboardByteIntervalNs);
  EXPECT_EQ(pc::PortIn(Keyboard::DataPort), ScanG);
}

// ---- Translation ------------------------------------------------------------

TEST(KeyboardBios, TranslatesMakeCodesWithShiftStates) {
  constexpr uint8_t Shift = ScanLeftShift;
  constexpr uint8_t RShift = ScanRightShift;
  constexpr uint8_t Ctrl = ScanCtrl;
  constexpr uint8_t Alt = ScanAlt;
  struct Case {
    const char* name;
    // Raw bytes as the keyboard sends them, break codes and 0xE0 prefixes included.
    std::vector<uint8_t> bytes;
    // The BIOS words expected, with the scan code in the high byte and the character in the low
    // byte: 0x1E61 is key 0x1E giving 'a'. Keys without a character have 0 in the low byte. Some
    // words differ from the key's own code: Alt+1 gives 0x7800, and keypad digits typed under Alt
    // give a scan code of 0 with the decimal number as character, 65 being 0x41.
    std::vector<uint16_t> words;
  };
  // Some rows guard the handler's state rather than its table. The fake shift row sends 0xE0 0x2A
  // and then a plain 'a', which would come out as 'A' if the prefixed code were taken for left
  // Shift. The held CapsLock row sends the make code twice before its break; counting both would
  // switch capitals off again.
  const Case cases[] = {
      {"a", Tap(ScanA), {0x1E61}},
      {"Shift+a", With({Shift}, Tap(ScanA)), {0x1E41}},
      {"right Shift+a", With({RShift}, Tap(ScanA)), {0x1E41}},
      {"Ctrl+a", With({Ctrl}, Tap(ScanA)), {0x1E01}},
      {"Alt+a", With({Alt}, Tap(ScanA)), {0x1E00}},
      {"Ctrl+c", With({Ctrl}, Tap(0x2E)), {0x2E03}},
      {"g then G", Join({Tap(ScanG), With({Shift}, Tap(ScanG))}), {0x2267, 0x2247}},
      {"1 ! Alt+1",
       Join({Tap(0x02), With({Shift}, Tap(0x02)), With({Alt}, Tap(0x02))}),
       {0x0231, 0x0221, 0x7800}},
      {"Ctrl+2 is NUL", With({Ctrl}, Tap(0x03)), {0x0300}},
      {"- _", Join({Tap(0x0C), With({Shift}, Tap(0x0C))}), {0x0C2D, 0x0C5F}},
      {"; :", Join({Tap(0x27), With({Shift}, Tap(0x27))}), {0x273B, 0x273A}},
      {"/ ?", Join({Tap(0x35), With({Shift}, Tap(0x35))}), {0x352F, 0x353F}},
      {"Esc", Tap(ScanEscape), {0x011B}},
      {"Enter, Ctrl+Enter", Join({Tap(0x1C), With({Ctrl}, Tap(0x1C))}), {0x1C0D, 0x1C0A}},
      {"Backspace, Ctrl+Backspace", Join({Tap(0x0E), With({Ctrl}, Tap(0x0E))}), {0x0E08, 0x0E7F}},
      {"Tab, Shift+Tab", Join({Tap(0x0F), With({Shift}, Tap(0x0F))}), {0x0F09, 0x0F00}},
      {"Space", Tap(0x39), {0x3920}},
      {"F1 and its modified forms",
       Join({Tap(ScanF1), With({Shift}, Tap(ScanF1)), With({Ctrl}, Tap(ScanF1)),
             With({Alt}, Tap(ScanF1))}),
       {0x3B00, 0x5400, 0x5E00, 0x6800}},
      {"F10 and its modified forms",
       Join({Tap(ScanF10), With({Shift}, Tap(ScanF10)), With({Ctrl}, Tap(ScanF10)),
             With({Alt}, Tap(ScanF10))}),
       {0x4400, 0x5D00, 0x6700, 0x7100}},
      {"Ctrl+Alt+F10 takes the Alt form", With({Ctrl, Alt}, Tap(ScanF10)), {0x7100}},
      {"F11 F12 Shift+F12",
       Join({Tap(ScanF11), Tap(ScanF12), With({Shift}, Tap(ScanF12))}),
       {0x8500, 0x8600, 0x8800}},
      {"cursor keys",
       Join({Tap(ScanHome), Tap(ScanUp), Tap(0x49), Tap(0x4B), Tap(0x4D), Tap(0x4F), Tap(0x50),
             Tap(0x51), Tap(0x53)}),
       {0x4700, 0x4800, 0x4900, 0x4B00, 0x4D00, 0x4F00, 0x5000, 0x5100, 0x5300}},
      {"Ctrl+Home, Ctrl+Left", With({Ctrl}, Join({Tap(ScanHome), Tap(0x4B)})), {0x7700, 0x7300}},
      {"Shift+Home is the digit 7", With({Shift}, Tap(ScanHome)), {0x4737}},
      {"NumLock: digits, and Shift undoes it",
       Join({Tap(ScanNumLock), Tap(ScanHome), Tap(0x52), Tap(0x53), With({Shift}, Tap(ScanHome))}),
       {0x4737, 0x5230, 0x532E, 0x4700}},
      {"the grey Up key ignores NumLock",
       Join({Tap(ScanNumLock), {0xE0, ScanUp, 0xE0, 0xC8}}),
       {0x4800}},
      {"fake shifts around a grey key are ignored",
       {0xE0, 0x2A, 0xE0, ScanHome, 0xE0, 0xC7, 0xE0, 0xAA, ScanA, 0x9E},
       {0x4700, 0x1E61}},
      {"keypad - + *", Join({Tap(0x4A), Tap(0x4E), Tap(0x37)}), {0x4A2D, 0x4E2B, 0x372A}},
      {"CapsLock: capitals, Shift gives small letters, digits unchanged",
       Join({Tap(ScanCapsLock), Tap(ScanA), With({Shift}, Tap(ScanA)), Tap(0x02)}),
       {0x1E41, 0x1E61, 0x0231}},
      {"CapsLock twice is off again",
       Join({Tap(ScanCapsLock), Tap(ScanCapsLock), Tap(ScanA)}),
       {0x1E61}},
      {"a held CapsLock toggles once",
       {ScanCapsLock, ScanCapsLock, ScanCapsLock | Released, ScanA},
       {0x1E41}},
      {"Shift released: small letters again",
       Join({With({Shift}, Tap(ScanA)), Tap(ScanA)}),
       {0x1E41, 0x1E61}},
      {"Alt+keypad 6 5 enters A on release of Alt",
       With({Alt}, Join({Tap(0x4D), Tap(0x4C)})),
       {0x0041}},
      {"typematic repeats are keys",
       {ScanA, ScanA, ScanA, ScanA | Released},
       {0x1E61, 0x1E61, 0x1E61}},
      {"break codes alone give nothing", {ScanA | Released, ScanF10 | Released}, {}},
      {"shift and toggle keys alone give nothing",
       Join({Tap(Shift), Tap(Ctrl), Tap(Alt), Tap(ScanNumLock), Tap(ScanNumLock)}),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh machine per row, since CapsLock, NumLock and keys left in the buffer would otherwise
    // leak into the next one.
    TestPc pc;
    pc.SendBytes(c.bytes);
    EXPECT_EQ(pc.BufferedKeys(), c.words);
  }
}

TEST(KeyboardBios, ShiftAndToggleStatesInTheDataAreaAndAh02) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // One bit per state, so held keys add up: left Shift 0x02 and Ctrl 0x04 make 0x06, right Shift
    // 0x01 and Alt 0x08 make 0x09. The low four bits follow keys held down, the high four are
    // toggles.
    uint8_t flags;
  };
  const Case cases[] = {
      {"left Shift and Ctrl held", {ScanLeftShift, ScanCtrl}, 0x06},
      {"right Shift and Alt held", {ScanRightShift, ScanAlt}, 0x09},
      {"all released", Join({Tap(ScanLeftShift), Tap(ScanCtrl), Tap(ScanAlt)}), 0x00},
      {"CapsLock on", Tap(ScanCapsLock), 0x40},
      {"NumLock on", Tap(ScanNumLock), 0x20},
      {"ScrollLock on", Tap(ScanScrollLock), 0x10},
      {"Ins toggles insert", Tap(ScanInsert), 0x80},
      {"Ins twice", Join({Tap(ScanInsert), Tap(ScanInsert)}), 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPc pc;
    pc.SendBytes(c.bytes);
    EXPECT_EQ(pc.machine.Peek(bda::Segment, bda::ShiftFlags), c.flags);
    // AH=02h reports the same byte in AL, so the service and the data area must agree.
    EXPECT_EQ(pc::LowByte(pc.IntAh(Keyboard::ServiceVector, 0x02).ax), c.flags);
  }
}

// ---- The buffer -------------------------------------------------------------

TEST(KeyboardBios, BufferHoldsFifteenKeysAndDropsTheRest) {
  TestPc pc;
  // q w e r t y u i o p, a s d f g h: sixteen letters.
  const uint8_t letters[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                             0x18, 0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23};
  // A model of the buffer kept beside the real one. It stops growing at 15 just as the ring does,
  // where equal head and tail mean empty and so one slot always stays unused.
  std::vector<uint16_t> expected;
  for (uint8_t letter : letters) {
    pc.SendBytes(Tap(letter));
    if (expected.size() < 15) expected.push_back(KeyWordsFor(letter)->normal);
  }
  EXPECT_EQ(pc.BufferedKeys(), expected);

  // Taking keys makes room again, across the end of the ring.
  for (int taken = 0; taken < 5; ++taken) {
    // AH=00h removes the oldest word. Five taken from fifteen leave ten.
    EXPECT_EQ(pc.IntAh(Keyboard::ServiceVector, 0x00).ax, expected.front());
    expected.erase(expected.begin());
  }
  // Six keys for five free places: the first five fit and the last, 0x31, is dropped.
  for (uint8_t letter : {0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31}) {
    pc.SendBytes(Tap(letter));
    if (expected.size() < 15) expected.push_back(KeyWordsFor(letter)->normal);
  }
  EXPECT_EQ(pc.BufferedKeys(), expected);
  for (uint16_t word : expected) EXPECT_EQ(pc.IntAh(Keyboard::ServiceVector, 0x00).ax, word);
  // AH=01h sets the zero flag when no key is waiting, which shows that the loop above drained the
  // buffer fully.
  EXPECT_TRUE(pc.IntAh(Keyboard::ServiceVector, 0x01).flags & pc::ZeroFlag);
}

// What a lost key does: the speaker sounds the BIOS's beep, and stops again.
struct Beep {
  // The new speaker state; a full beep is recorded as one entry with true and one with false.
  bool on;
  uint32_t hz;
  TimeNs atNs;
};
TEST(KeyboardBios, LostKeysAreDroppedWithTheBiosBeep) {
  struct Case {
    const char* name;
    // Types all twenty letters in the case's own way. These lambdas capture nothing and can still
    // use the letter table because it is static.
    std::function<void(TestPc&)> type;
    size_t kept;  // words in the BIOS buffer afterwards
  };
  // q w e r t y u i o p, a s d f g h, z x c v: twenty letters.
  static const uint8_t letters[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,
                                    0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x2C, 0x2D, 0x2E, 0x2F};
  const Case cases[] = {
      {"the BIOS buffer fills",
       [](TestPc& pc) {
         // SendBytes lets the handler take each tap before the next, so the keyboard's own buffer
         // never fills. The BIOS ring takes fifteen letters and the last five are lost there.
         for (uint8_t letter : letters) pc.SendBytes(Tap(letter));
       },
       15},
      {"the keyboard's own buffer overruns while interrupts are off",
       [](TestPc& pc) {
         // With interrupts off nothing empties the output buffer, so forty bytes pile up against
         // room for seventeen. KeyDown and KeyUp are called directly because SendBytes would wait
         // for a drain that cannot happen.
         pc::DisableInterrupts();
         for (uint8_t letter : letters) {
           pc.machine.Keyboard().KeyDown(letter);
           pc.machine.Keyboard().KeyUp(letter);
         }
         // The output buffer holds one byte, the keyboard sixteen more.
         EXPECT_EQ(pc.machine.Keyboard().QueuedBytes(), Keyboard::KeyboardBufferBytes);
         // The pending interrupts can now be delivered, and the handler works through the queue
         // until it meets the overrun code, which brings the beep.
         pc::EnableInterrupts();
         pc.SettleKeyboard();
       },
       // The first make in the output buffer, then its break and seven
       // taps; the ninth make became the overrun code.
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPc pc;
    std::vector<Beep> changes;
    // Set before any typing, so that no speaker change is missed.
    pc.machine.Timer().onSpeakerChange = [&changes](TimeNs atNs, bool on, uint32_t hz) {
      changes.push_back(Beep{on, hz, atNs});
    };
    c.type(pc);
    EXPECT_EQ(pc.BufferedKeys().size(), c.kept);
    // Long enough for a beep begun by the very last key to end, so that its off entry is in the
    // list.
    pc.RunFor(Keyboard::BeepNs + NsPerMs);
    ASSERT_EQ(changes.size(), 2u) << "one beep, however many keys were lost";
    EXPECT_TRUE(changes[0].on);
    // The tone follows from the timer: its input clock divided by the divisor that the BIOS loads.
    EXPECT_EQ(changes[0].hz, Timer::SpeakerInputHz / Keyboard::BeepDivisor);
    EXPECT_FALSE(changes[1].on);
    // The beep ends at the first seam call after its time.
    EXPECT_GE(changes[1].atNs - changes[0].atNs, Keyboard::BeepNs);
    EXPECT_LT(changes[1].atNs - changes[0].atNs, Keyboard::BeepNs + NsPerMs);
    // The keys kept are the first ones, in order.
    for (size_t index = 0; index < c.kept; ++index) {
      EXPECT_EQ(pc.IntAh(Keyboard::ServiceVector, 0x00).ax, KeyWordsFor(letters[index])->normal);
    }
  }
}

// ---- Ctrl-Break -------------------------------------------------------------

int breakCalls = 0;
// Has to be noted inside the handler. Once the interrupt is over the BIOS stores a zero word, and
// the buffer is no longer empty.
bool bufferEmptyAtBreak = false;
void CountBreak() {
  ++breakCalls;
  bufferEmptyAtBreak =
      pc::ReadWord(bda::Segment, bda::BufferHead) == pc::ReadWord(bda::Segment, bda::BufferTail);
}

TEST(KeyboardBios, CtrlBreakEmptiesTheBufferCallsInt1BAndStoresZero) {
  TestPc pc;
  breakCalls = 0;
  bufferEmptyAtBreak = false;
  // Hooking INT 1Bh puts CountBreak where a program's own break handler would be.
  pc::SetVector(Keyboard::BreakVector, pc::HandlerAddress(&CountBreak));
  // Three waiting keys, so that emptying the buffer makes a visible difference.
  pc.SendBytes(Join({Tap(ScanA), Tap(ScanG), Tap(ScanUp)}));
  ASSERT_EQ(pc.BufferedKeys().size(), 3u);

  // Break is the ScrollLock key pressed while Ctrl is down.
  pc.SendBytes(With({ScanCtrl}, Tap(ScanScrollLock)));
  EXPECT_EQ(breakCalls, 1);
  EXPECT_TRUE(bufferEmptyAtBreak);
  EXPECT_EQ(pc.BufferedKeys(), std::vector<uint16_t>{0x0000});
  EXPECT_EQ(pc.machine.Peek(bda::Segment, bda::BreakFlag) & bda::BreakPressed, bda::BreakPressed);
  EXPECT_EQ(pc.machine.Peek(bda::Segment, bda::ShiftFlags) & bda::ScrollLockOn, 0)
      << "Break is no ScrollLock";
  // Takes the zero word out again, so that the buffer can be checked for emptiness at the end.
  EXPECT_EQ(pc.IntAh(Keyboard::ServiceVector, 0x00).ax, 0x0000);

  // ScrollLock without Ctrl is the toggle, not Break.
  pc.SendBytes(Tap(ScanScrollLock));
  EXPECT_EQ(breakCalls, 1);
  EXPECT_EQ(pc.machine.Peek(bda::Segment, bda::ShiftFlags) & bda::ScrollLockOn, bda::ScrollLockOn);
  EXPECT_TRUE(pc.BufferedKeys().empty());
}

TEST(KeyboardBios, DefaultBreakHandlerDoesNothing) {
  TestPc pc;
  // No vector is set here, so the break goes to whatever handler the machine starts with. The zero
  // word must be stored all the same, and the program must go on.
  pc.SendBytes(With({ScanCtrl}, Tap(ScanScrollLock)));
  EXPECT_EQ(pc.BufferedKeys(), std::vector<uint16_t>{0x0000});
  EXPECT_FALSE(pc.machine.Ended());
}

// ---- INT 16h ----------------------------------------------------------------

int ticksSeen = 0;
void CountTick() { ++ticksSeen; }

TEST(KeyboardService, WaitJumpsVirtualTimeToAKeyFarAhead) {
  // 00h and 10h are the plain and the enhanced read; both have to wait in the same way.
  for (uint8_t function : {0x00, 0x10}) {
    SCOPED_TRACE(function);
    TestPc pc;
    ticksSeen = 0;
    // The timer's interrupt handler calls this vector once per tick, so CountTick sees each tick
    // that is really delivered.
    pc::SetVector(Timer::UserTickVector, pc::HandlerAddress(&CountTick));
    // Off any grid of seam costs: only a jump lands on it exactly.
    const TimeNs keyAt = 600 * NsPerSecond + 3;
    TimeNs keyRanAt = 0;
    // The key comes from an event and not from the test, because the call below does not return
    // until a key is there.
    pc.machine.ScheduleAt(keyAt, [&] {
      keyRanAt = pc.machine.NowNs();
      pc.machine.Keyboard().KeyDown(ScanG);
      pc.machine.Keyboard().KeyUp(ScanG);
    });
    // The wait must turn interrupts on by itself, or neither the ticks nor the key could get
    // through.
    pc::DisableInterrupts();
    const pc::Registers result = pc.IntAh(Keyboard::ServiceVector, function);
    EXPECT_EQ(result.ax, 0x2267);
    EXPECT_EQ(keyRanAt, keyAt);
    EXPECT_GE(pc.machine.NowNs(), keyAt);
    EXPECT_LT(pc.machine.NowNs(), keyAt + NsPerMs);
    // The ticks ran on the way, one host pass each.
    EXPECT_EQ(static_cast<uint64_t>(ticksSeen), pc.machine.Timer().TicksRaised());
    EXPECT_EQ(pc.TickCount(), pc.machine.Timer().TicksRaised());
    // The timer ticks about 18.2065 times a second, which makes some 10923 ticks in 600 seconds;
    // the bound leaves a little room for where the first tick falls.
    EXPECT_GE(ticksSeen, 10922);
    EXPECT_FALSE(pc.machine.InterruptsEnabled()) << "the caller's flag comes back";
  }
}

TEST(KeyboardService, WaitTakesAKeyAlreadyPendingWithoutWaiting) {
  TestPc pc;
  pc::DisableInterrupts();
  // The byte sits in the output buffer with its interrupt held back, so the BIOS ring is still
  // empty when the call begins. The service has to let the interrupt in to find the key.
  pc.machine.Keyboard().KeyDown(ScanA);
  const TimeNs before = pc.machine.NowNs();
  EXPECT_EQ(pc.IntAh(Keyboard::ServiceVector, 0x00).ax, 0x1E61);
  EXPECT_LT(pc.machine.NowNs() - before, NsPerMs);
}

TEST(KeyboardService, WaitEndsWhenTheHostStopsTheProgram) {
  TestPc pc;
  // No key is ever sent, so this stop is the one thing that can end the wait. It arrives as an
  // event while INT 16h is waiting.
  pc.machine.ScheduleAt(2 * NsPerSecond, [&] { pc.machine.RequestStop(StopReason::TimedOut); });
  const ProgramEnd end = pc.machine.RunProgram([&] { pc.IntAh(Keyboard::ServiceVector, 0x00); });
  EXPECT_EQ(end.stopped, StopReason::TimedOut);
  // The match is exact: the wait jumps to the event's time, and the stop ends the program without
  // spending any more.
  EXPECT_EQ(pc.machine.NowNs(), 2 * NsPerSecond);
}

TEST(KeyboardService, StatusPeeksWithoutConsuming) {
  for (uint8_t function : {0x01, 0x11}) {
    SCOPED_TRACE(function);
    TestPc pc;
    // On an empty buffer the status call returns at once with the zero flag set, where a read
    // would wait.
    pc::Registers status = pc.IntAh(Keyboard::ServiceVector, function);
    EXPECT_TRUE(status.flags & pc::ZeroFlag);

    pc.SendBytes(Join({Tap(ScanHome), Tap(ScanA)}));
    // Repeated peeks must give the same word, since neither call may move the buffer's head.
    for (int peek = 0; peek < 3; ++peek) {
      status = pc.IntAh(Keyboard::ServiceVector, function);
      EXPECT_FALSE(status.flags & pc::ZeroFlag);
      EXPECT_EQ(status.ax, 0x4700);
    }
    // A read takes the very word that was peeked, and the next peek shows the one behind it.
    EXPECT_EQ(pc.IntAh(Keyboard::ServiceVector, 0x00).ax, 0x4700);
    status = pc.IntAh(Keyboard::ServiceVector, function);
    EXPECT_FALSE(status.flags & pc::ZeroFlag);
    EXPECT_EQ(status.ax, 0x1E61);
    EXPECT_EQ(pc.IntAh(Keyboard::ServiceVector, 0x00).ax, 0x1E61);
    EXPECT_TRUE(pc.IntAh(Keyboard::ServiceVector, function).flags & pc::ZeroFlag);
  }
}

TEST(KeyboardService, StoreKeyAh05) {
  TestPc pc;
  pc::Registers store{};
  store.ax = 0x0500;
  // AH=05h stores the word in CX as if it had been typed, scan code high and character low; no
  // keyboard byte is involved.
  store.cx = 0x2267;
  EXPECT_EQ(pc::LowByte(pc.Int(Keyboard::ServiceVector, store).ax), 0);
  EXPECT_EQ(pc.BufferedKeys(), std::vector<uint16_t>{0x2267});
  // Fourteen more stores on top of the first fill all fifteen places, so the one after them must
  // be refused with AL=1.
  for (int key = 1; key < 15; ++key) pc.Int(Keyboard::ServiceVector, store);
  EXPECT_EQ(pc::LowByte(pc.Int(Keyboard::ServiceVector, store).ax), 1) << "buffer full";
  EXPECT_EQ(pc.BufferedKeys().size(), 15u);
}

}  // namespace
}  // namespace emu
