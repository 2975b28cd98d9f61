// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/frontend/screen_state.h"

namespace host {

// Takes a snapshot to compare with an earlier one. Fields that do not apply keep their defaults,
// so a cursor moved in a graphics mode, or a phase not asked for, makes no difference.
ScreenState StateOf(const emu::Machine& machine, bool withBlinkPhase) {
  const emu::Video& video = machine.Video();
  ScreenState state;
  state.changeCount = video.ChangeCount();
  state.mode = video.Mode().number;
  if (video.Mode().graphics) return state;
  state.cursorRow = video.CursorRow();
  state.cursorColumn = video.CursorColumn();
  state.cursorVisible = video.CursorVisible();
  state.cursorStart = video.CursorStartLine();
  state.cursorEnd = video.CursorEndLine();
  if (withBlinkPhase) state.phase = BlinkPhaseAt(machine.NowNs());
  return state;
}

}  // namespace host
