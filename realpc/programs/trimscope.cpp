// TRIMSCOP.COM: the calibration tool on a real PC.
#include "trimscope/trimscope.h"

extern "C" void ProgramMain() { trimscope::TrimscopeMain(); }
