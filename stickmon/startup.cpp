/*
 * Resets trap, sampling and screen state in turn, hooking no interrupt yet.
 */
#include "stickmon/startup.h"

#include "stickmon/sampling.h"
#include "stickmon/screen.h"
#include "stickmon/trap.h"

void StartRuntime() {
  StartTrap();
  StartSampling();
  StartScreen();
}
