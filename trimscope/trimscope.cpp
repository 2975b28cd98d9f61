#include "trimscope/trimscope.h"

#include "pc/pc.h"

// Placeholder until the program is written.
void TrimscopeMain() { pc::Exit(0); }
