// SPDX-License-Identifier: GPL-2.0-or-later
// The whole monitor run in-process on an emulated PC, with sticks, buttons
// and keys scheduled, and checked as the user sees it: the character grid,
// the video mode, the cursor, the keyboard buffer and the exit code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emu/keyboard.h"
#include "emu/timer.h"
#include "stickmon/stickmon.h"
#include "tests/stickmon/screen_fixture.h"

namespace {

using namespace ::stickmon;

using harness::BlankRow;
using harness::Rows;
using harness::RowWith;
using harness::TestPc;

using Grid = std::vector<std::string>;

using Snapshot = harness::Screen;

const std::string LabelRowA =
    RowWith({{1, "X1"}, {15, "Y1"}, {29, "S1 S3"}, {52, "JOYSTICK"}, {62, "A"}});
const std::string LabelRowB =
    RowWith({{1, "X2"}, {15, "Y2"}, {29, "S2 S4"}, {52, "JOYSTICK"}, {62, "B"}});
const std::string HintRow = RowWith({{30, "PRESS F10 TO EXIT"}});

// A value row: each item as it stands at its column, sign position first.
std::string ValueRow(const std::string& x, const std::string& y, const std::string& button1,
                     const std::string& button2) {
  return RowWith({{1, x}, {15, y}, {29, button1}, {32, button2}});
}

Grid MonitorScreen(const std::string& row3, const std::string& row12) {
  Grid rows(Rows, BlankRow);
  rows[0] = LabelRowA;
  rows[2] = row3;
  rows[9] = LabelRowB;
  rows[11] = row12;
  rows[24] = HintRow;
  return rows;
}

Grid EmptyScreen(int columns = harness::Columns) {
  return Grid(Rows, std::string(static_cast<size_t>(columns), ' '));
}

void ExpectGrid(const Grid& actual, const Grid& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t row = 0; row < expected.size(); ++row) {
    EXPECT_EQ(actual[row], expected[row]) << "row " << row + 1;
  }
}

// The monitor on a PC, with inputs as script lines at virtual milliseconds
// after its start.
class Monitor {
 public:
  explicit Monitor(std::string_view machineName = "vga", int startMode = -1)
      : pc(machineName, startMode) {}

  // Script actions ("stick a 8 8", "key f10"), one a line, all at ms.
  void At(int ms, std::string_view actions) {
    std::string script;
    size_t start = 0;
    while (start < actions.size()) {
      size_t end = actions.find('\n', start);
      if (end == std::string_view::npos) end = actions.size();
      script += "at " + std::to_string(ms) + " " + std::string(actions.substr(start, end - start));
      script += "\n";
      start = end + 1;
    }
    pc.Schedule(script);
  }
  // The screen as it stands at ms, captured under the name returned.
  std::string SnapshotAt(int ms) {
    const std::string name = "shot-at-" + std::to_string(ms);
    At(ms, "dump " + name);
    return name;
  }
  const Snapshot& Shot(const std::string& name) const { return pc.Shot(name); }
  Snapshot Now() const { return pc.Now(); }
  emu::ProgramEnd Run(int limitMs) {
    return pc.Run(StickmonMain, static_cast<emu::TimeNs>(limitMs) * emu::NsPerMs);
  }
  // Scan codes of the keys waiting in the BIOS buffer, oldest first.
  std::vector<uint8_t> BufferedScanCodes() const {
    std::vector<uint8_t> codes;
    uint16_t head = pc.machine.PeekWord(emu::bda::Segment, emu::bda::BufferHead);
    const uint16_t tail = pc.machine.PeekWord(emu::bda::Segment, emu::bda::BufferTail);
    while (head != tail) {
      codes.push_back(static_cast<uint8_t>(pc.machine.PeekWord(emu::bda::Segment, head) >> 8));
      head = static_cast<uint16_t>(head + 2);
      if (head >= emu::bda::BufferEnd) head = emu::bda::BufferFirst;
    }
    return codes;
  }
  emu::Machine& machine() { return pc.machine; }

  TestPc pc;
};

// One run through changing sticks and buttons: every 100 ms new inputs, and
// 90 ms later the whole screen.  Values are polls that found the line high
// plus one for each earlier change of the same sample.
TEST(StickmonProgram, RewritesCountsAndButtonsInPlace) {
  struct Phase {
    const char* name;
    const char* inputs;  // script actions
    std::string row3;
    std::string row12;
  };
  const Phase phases[] = {
      {"joystick B absent shows 0s", "stick a 256 256\nstick b none",
       ValueRow(" 255", " 255", " 0", " 0"), ValueRow(" 0", " 0", " 0", " 0")},
      {"255 rewritten to 7 leaves no digit behind", "stick a 8 8", ValueRow(" 7", " 7", " 0", " 0"),
       ValueRow(" 0", " 0", " 0", " 0")},
      {"both sticks, a button of each down",
       "stick a 124 8\nstick b 40 60\nbutton a2 down\nbutton b1 down",
       ValueRow(" 126", " 7", " 0", "-1"), ValueRow(" 40", " 61", "-1", " 0")},
      {"joystick B unplugged keeps its last counts", "stick a 30 30\nstick b none\nbutton a2 up",
       ValueRow(" 29", " 29", " 0", " 0"), ValueRow(" 40", " 61", " 0", " 0")},
      {"joystick B back, the other buttons down",
       "stick b 200 100\nbutton a1 down\nbutton b1 up\nbutton b2 down",
       ValueRow(" 29", " 29", "-1", " 0"), ValueRow(" 201", " 100", " 0", "-1")},
  };
  struct Adapter {
    const char* machine;
    int monitorMode;
    int startMode;
  };
  for (const Adapter& adapter :
       {Adapter{"vga", 6, 3}, Adapter{"cga", 6, 3}, Adapter{"mda", 7, 7}}) {
    SCOPED_TRACE(adapter.machine);
    Monitor monitor(adapter.machine);
    std::vector<std::string> shots;
    int ms = 0;
    for (const Phase& phase : phases) {
      monitor.At(ms, phase.inputs);
      shots.push_back(monitor.SnapshotAt(ms + 90));
      ms += 100;
    }
    monitor.At(ms, "key f10");
    const emu::ProgramEnd outcome = monitor.Run(ms + 100);
    ASSERT_EQ(outcome.exitCode, 0);
    for (size_t i = 0; i < std::size(phases); ++i) {
      SCOPED_TRACE(phases[i].name);
      const Snapshot& shot = monitor.Shot(shots[i]);
      EXPECT_EQ(shot.mode.number, adapter.monitorMode);
      EXPECT_FALSE(shot.cursorVisible);
      ExpectGrid(shot.text, MonitorScreen(phases[i].row3, phases[i].row12));
    }
    EXPECT_EQ(monitor.pc.machine.Video().Mode().number, adapter.startMode);
    ExpectGrid(monitor.Now().text, EmptyScreen());
  }
}

TEST(StickmonProgram, F10WithAnyModifierEndsWithAnEmptyScreenInTheStartUpMode) {
  struct Case {
    const char* machine;
    int startMode;
    const char* key;
    int modeAfter;
    int columns;
    int cursorRow;  // 1 after a mode change, 2 (the last line end) without
    uint8_t cursorStartLine;
    uint8_t cursorEndLine;
  };
  const Case cases[] = {
      {"vga", 3, "f10", 3, 80, 1, 6, 7},
      {"vga", 3, "shift+f10", 3, 80, 1, 6, 7},
      {"vga", 3, "ctrl+f10", 3, 80, 1, 6, 7},
      {"vga", 3, "alt+f10", 3, 80, 1, 6, 7},
      {"vga", 3, "ctrl+alt+shift+f10", 3, 80, 1, 6, 7},
      {"vga", 0, "f10", 0, 40, 1, 6, 7},
      {"cga", 6, "f10", 2, 80, 1, 6, 7},
      {"vga", 0x12, "shift+f10", 2, 80, 1, 6, 7},
      {"mda", 7, "f10", 7, 80, 2, 11, 12},
      {"mda", 7, "alt+f10", 7, 80, 2, 11, 12},
  };
  constexpr int KeyMs = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " mode " + std::to_string(c.startMode) + " " + c.key);
    Monitor monitor(c.machine, c.startMode);
    ASSERT_TRUE(monitor.pc.prepared);
    emu::Machine& machine = monitor.machine();
    const pc::FarAddress keyboardVector = machine.PeekVector(emu::Keyboard::KeyboardVector);
    const pc::FarAddress tickVector = machine.PeekVector(emu::Timer::UserTickVector);
    monitor.At(0, "stick a 50 60");
    const std::string running = monitor.SnapshotAt(KeyMs - 10);
    monitor.At(KeyMs, std::string("key ") + c.key);
    // The request is taken at the next check point, a few polls away.
    const emu::ProgramEnd outcome = monitor.Run(KeyMs + 10);
    ASSERT_EQ(outcome.exitCode, 0) << "still running 10 ms after the key";
    EXPECT_EQ(monitor.Shot(running).text[0], LabelRowA);

    const emu::Video& video = machine.Video();
    EXPECT_EQ(video.Mode().number, c.modeAfter);
    ExpectGrid(monitor.Now().text, EmptyScreen(c.columns));
    EXPECT_EQ(monitor.pc.CursorRow(), c.cursorRow);
    EXPECT_EQ(monitor.pc.CursorColumn(), 1);
    EXPECT_TRUE(video.CursorVisible());
    EXPECT_EQ(video.CursorStartLine(), c.cursorStartLine);
    EXPECT_EQ(video.CursorEndLine(), c.cursorEndLine);
    // F10 was consumed; the modifiers alone put nothing in the buffer.
    EXPECT_EQ(monitor.BufferedScanCodes(), std::vector<uint8_t>{});
    EXPECT_EQ(machine.PeekVector(emu::Keyboard::KeyboardVector), keyboardVector);
    EXPECT_EQ(machine.PeekVector(emu::Timer::UserTickVector), tickVector);
  }
}

TEST(StickmonProgram, StartedInModeSevenAsksForModeSixAndStaysInSevenWhereItDoesNotTake) {
  struct Case {
    const char* machine;
    int monitorMode;
    int cursorRowAfterF10;  // 1 after going back to mode 7, 2 where it never changed
  };
  const Case cases[] = {
      {"vga", 6, 1},      {"vga-mono", 6, 1},        {"mda", 7, 2},
      {"hercules", 7, 2}, {"hercules-driver", 7, 2}, {"ega-mono", 7, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    Monitor monitor(c.machine, 7);
    ASSERT_TRUE(monitor.pc.prepared);
    monitor.At(0, "stick a 50 60");
    const std::string running = monitor.SnapshotAt(190);
    monitor.At(200, "key f10");
    ASSERT_EQ(monitor.Run(210).exitCode, 0);
    const Snapshot& shot = monitor.Shot(running);
    EXPECT_EQ(shot.mode.number, c.monitorMode);
    EXPECT_FALSE(shot.cursorVisible);
    EXPECT_EQ(shot.text[0], LabelRowA);
    EXPECT_EQ(shot.text[24], HintRow);
    EXPECT_EQ(monitor.pc.machine.Video().Mode().number, 7);
    ExpectGrid(monitor.Now().text, EmptyScreen());
    EXPECT_EQ(monitor.pc.CursorRow(), c.cursorRowAfterF10);
    EXPECT_EQ(monitor.pc.CursorColumn(), 1);
  }
}

TEST(StickmonProgram, F10BeforeTheTrapIsArmedIsAnOrdinaryKey) {
  // Pressed as the program starts, F10 reaches the system before the first
  // steps hook the keyboard: it waits in the buffer and the monitor runs on.
  Monitor monitor;
  monitor.At(0, "stick a 50 60\nkey f10");
  const emu::ProgramEnd outcome = monitor.Run(200);
  ASSERT_FALSE(outcome.exitCode.has_value());
  EXPECT_EQ(monitor.Now().text[0], LabelRowA);
  EXPECT_EQ(monitor.BufferedScanCodes(), std::vector<uint8_t>{0x44});
}

TEST(StickmonProgram, CtrlBreakAndOtherKeysChangeNothing) {
  Monitor monitor;
  monitor.At(0, "stick a 124 8\nstick b 40 60");
  const std::string before = monitor.SnapshotAt(90);
  const char* const keys[] = {"ctrl+break", "a", "esc", "enter", "f1", "ctrl+c", "f9", "shift+f1"};
  int ms = 100;
  for (const char* key : keys) {
    monitor.At(ms, std::string("key ") + key);
    ms += 50;
  }
  const std::string after = monitor.SnapshotAt(ms + 50);
  const emu::ProgramEnd outcome = monitor.Run(ms + 100);
  ASSERT_FALSE(outcome.exitCode.has_value()) << "ended with " << int{*outcome.exitCode};
  EXPECT_EQ(outcome.stopped, emu::StopReason::TimedOut);

  const Grid expected =
      MonitorScreen(ValueRow(" 126", " 7", " 0", " 0"), ValueRow(" 40", " 61", " 0", " 0"));
  ExpectGrid(monitor.Shot(before).text, expected);
  ExpectGrid(monitor.Shot(after).text, expected);
  EXPECT_EQ(monitor.Shot(after).mode.number, 6);
  // The keys went on to the system: Ctrl-Break's empty word, then the rest.
  EXPECT_EQ(monitor.BufferedScanCodes(),
            (std::vector<uint8_t>{0x00, 0x1E, 0x01, 0x1C, 0x3B, 0x2E, 0x43, 0x54}));
}

TEST(StickmonProgram, NoAdapterLeavesTheMessageInTheStartUpMode) {
  struct Case {
    const char* name;
    const char* machine;
    int startMode;
    const char* setUp;  // script actions at the start
    int modeAfter;
    int columns = 80;
  };
  const Case cases[] = {
      {"nothing answers", "vga", 3, "port absent", 3},
      {"the port reads zeros", "vga", 3, "port zeros", 3},
      {"no stick plugged in", "vga", 3, "stick a none\nstick b none", 3},
      {"joystick A at 0, 0 and joystick B absent", "vga", 3, "stick a 0 0\nstick b none", 3},
      {"a graphics start-up mode", "cga", 6, "port absent", 2},
      {"monochrome", "mda", 7, "port absent", 7},
      // Back in 40 columns the message goes on at the start of the next row.
      {"40 columns", "vga", 1, "port absent", 1, 40},
      {"a 40-column graphics start-up mode", "cga", 4, "port absent", 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Monitor monitor(c.machine, c.startMode);
    ASSERT_TRUE(monitor.pc.prepared);
    monitor.At(0, c.setUp);
    const pc::FarAddress keyboardVector =
        monitor.machine().PeekVector(emu::Keyboard::KeyboardVector);
    const pc::FarAddress tickVector = monitor.machine().PeekVector(emu::Timer::UserTickVector);
    ASSERT_EQ(monitor.Run(100).exitCode, 0);

    const emu::Video& video = monitor.machine().Video();
    EXPECT_EQ(video.Mode().number, c.modeAfter);
    Grid expected = EmptyScreen(c.columns);
    if (c.columns == 80) {
      expected[9] = RowWith({{20, "NO ANALOG ADAPTER FOUND AT ADDRESS &H201"}});
    } else {
      expected[9] = RowWith({{20, "NO ANALOG ADAPTER FOU"}}, 40);
      expected[10] = RowWith({{1, "ND AT ADDRESS &H201"}}, 40);
    }
    ExpectGrid(monitor.Now().text, expected);
    EXPECT_EQ(monitor.pc.CursorRow(), 21);
    EXPECT_EQ(monitor.pc.CursorColumn(), 1);
    EXPECT_TRUE(video.CursorVisible());
    EXPECT_EQ(video.TextAttribute(9, 19), 0x07);
    EXPECT_EQ(monitor.machine().PeekVector(emu::Keyboard::KeyboardVector), keyboardVector);
    EXPECT_EQ(monitor.machine().PeekVector(emu::Timer::UserTickVector), tickVector);
  }
}

}  // namespace
