#include "stickmon/startup.h"

#include "stickmon/sampling.h"
#include "stickmon/screen.h"
#include "stickmon/trap.h"

namespace stickmon {

void StartRuntime() {
  StartTrap();
  StartSampling();
  StartScreen();
}

}  // namespace stickmon
