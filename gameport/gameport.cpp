#include "gameport/gameport.h"

#include "pc/pc.h"

// Placeholder until the reader is written.
void ReadSticks(int16_t& ax, int16_t& ay, int16_t& bx, int16_t& by) { ax = ay = bx = by = -1; }
bool Button1Down() { return false; }
bool Button2Down() { return false; }
