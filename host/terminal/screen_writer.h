// SPDX-License-Identifier: GPL-2.0-or-later
// Turns what the terminal shows into a new view with as little output as it
// can: only cells that changed are written, colours are set only when they
// change, and the cursor moves only where a run of changes starts.
#pragma once

#include <string>

#include "host/terminal/cell_view.h"

namespace host {

// 24-bit colour where the terminal says it has it (COLORTERM truecolor or
// 24bit), else the 16 ANSI colours, which are the PC's 16 text colours.
enum class ColourDepth { Sixteen, TrueColour };
ColourDepth DetectColourDepth();

// The nearest of the 16 PC colours, as an ANSI colour number (0 to 15).
int NearestAnsiColour(emu::Rgb colour);

// previous is what the terminal shows now; one of another size (or empty)
// makes the whole view be written after clearing the screen.
std::string UpdateSequence(const TermView& previous, const TermView& view, ColourDepth depth);

}  // namespace host
