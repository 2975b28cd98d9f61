// The game-port reader: the only way the calibration tool touches the
// analog joystick adapter.
#ifndef GAMEPORT_GAMEPORT_H
#define GAMEPORT_GAMEPORT_H

#include <stdint.h>

void ReadSticks(int16_t& ax, int16_t& ay, int16_t& bx, int16_t& by);
bool Button1Down();
bool Button2Down();

#endif
