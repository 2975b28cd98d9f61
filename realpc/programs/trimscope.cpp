// SPDX-License-Identifier: GPL-2.0-or-later
// TRIMSCOP.COM: the calibration tool on a real PC.
#include "trimscope/trimscope.h"

extern "C" void ProgramMain() { trimscope::TrimscopeMain(); }
