#include "stickmon/program_end.h"

#include "pc/pc.h"
#include "stickmon/sampling.h"
#include "stickmon/screen.h"
#include "stickmon/trap.h"

namespace {

constexpr uint8_t ExitCode = 0;

}  // namespace

void EndProgram() {
  WriteLineEnd();
  RestoreStartupMode();
  ShowCursor();
  RemoveF10Trap();
  StopSampling();
  pc::Exit(ExitCode);
}

void IllegalFunctionCall() {
  if (CursorColumn() != 1) WriteLineEnd();
  WriteText("Illegal function call", Separator::None);
  EndProgram();
}
