#include "stickmon/stickmon.h"

#include "pc/pc.h"

// Placeholder until the program is written.
void StickmonMain() { pc::Exit(0); }
