// SPDX-License-Identifier: GPL-2.0-or-later
// The joystick monitor: the counts and button states of joysticks A and B,
// rewritten in place on a fixed 80 x 25 character screen until F10.
//
//   row  1   X1            Y1            S1 S3                  JOYSTICK  A
//   row  3    A-X count     A-Y count     state of A's buttons 1 and 2
//   row 10   X2            Y2            S2 S4                  JOYSTICK  B
//   row 12    B-X count     B-Y count     state of B's buttons 1 and 2
//   row 25                             PRESS F10 TO EXIT
#include "stickmon/stickmon.h"

#include "stickmon/program_end.h"
#include "stickmon/sampling.h"
#include "stickmon/screen.h"
#include "stickmon/startup.h"
#include "stickmon/trap.h"

namespace stickmon {

namespace {

// TriggerValue arguments for the state now of each button.
constexpr int16_t ButtonA1Now = 1;
constexpr int16_t ButtonB1Now = 3;
constexpr int16_t ButtonA2Now = 5;
constexpr int16_t ButtonB2Now = 7;

constexpr int16_t LabelRowA = 1;
constexpr int16_t ValueRowA = 3;
constexpr int16_t LabelRowB = 10;
constexpr int16_t ValueRowB = 12;
constexpr int16_t HintRow = 25;
constexpr int16_t HintColumn = 30;
constexpr int16_t MessageRow = 10;
constexpr int16_t MessageColumn = 20;
constexpr int16_t LastRow = 20;
constexpr int16_t CursorHidden = 0;

// What F10 leads to, at the first check point after it: the screen cleared
// and the program ended.
void ExitHandler() {
  ClearScreen();
  EndProgram();
}

void WriteLabelRow(const char* x, const char* y, const char* button1, const char* button2,
                   const char* title) {
  WriteText(x, Separator::ZoneAdvance);
  WriteText(y, Separator::ZoneAdvance);
  WriteText(button1, Separator::None);
  WriteText(button2, Separator::None);
  WriteText(title, Separator::LineEnd);
}

void WriteValueRow(int16_t row, int16_t x, int16_t y, int16_t button1, int16_t button2) {
  PlaceCursor(row, 1, CursorHidden);
  WriteInteger(x, Separator::ZoneAdvance);
  WriteInteger(y, Separator::ZoneAdvance);
  WriteInteger(button1, Separator::None);
  WriteInteger(button2, Separator::LineEnd);
}

}  // namespace

void StickmonMain() {
  StartRuntime();

  CheckPoint();
  RegisterF10Handler(ExitHandler);

  CheckPoint();
  ArmF10Trap();

  CheckPoint();
  KeyLabelLineOff();
  ClearScreen();
  EnableTriggers();
  RequestDisplayMode(ModeMonitor);

  // The adapter test: no answer at the port leaves all four counts 0.
  CheckPoint();
  int16_t sum = StickValue(0);
  sum = static_cast<int16_t>(sum + StickValue(1));
  sum = static_cast<int16_t>(sum + StickValue(2));
  sum = static_cast<int16_t>(sum + StickValue(3));
  if (sum != 0) {
    CheckPoint();
    PlaceCursor(LabelRowA, 1);
    WriteLabelRow("X1", "Y1", "S1", " S3", "                  JOYSTICK  A");

    CheckPoint();
    PlaceCursor(HintRow, HintColumn);
    WriteText("PRESS F10 TO EXIT", Separator::None);
    PlaceCursor(LabelRowB, 1);

    CheckPoint();
    WriteLabelRow("X2", "Y2", "S2", " S4", "                  JOYSTICK  B");

    for (;;) {
      CheckPoint();
      const int16_t ax = StickValue(0);
      const int16_t ay = StickValue(1);
      const int16_t bx = StickValue(2);
      const int16_t by = StickValue(3);

      CheckPoint();
      const int16_t a1 = TriggerValue(ButtonA1Now);
      const int16_t a2 = TriggerValue(ButtonA2Now);
      const int16_t b1 = TriggerValue(ButtonB1Now);
      const int16_t b2 = TriggerValue(ButtonB2Now);

      CheckPoint();
      WriteValueRow(ValueRowA, ax, ay, a1, a2);

      CheckPoint();
      WriteValueRow(ValueRowB, bx, by, b1, b2);

      CheckPoint();
    }
  }

  CheckPoint();
  ClearScreen();
  PlaceCursor(MessageRow, MessageColumn);
  WriteText("NO ANALOG ADAPTER FOUND AT ADDRESS &H201", Separator::LineEnd);

  CheckPoint();
  PlaceCursor(LastRow, 1);
  EndProgram();
}

}  // namespace stickmon
