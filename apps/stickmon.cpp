// SPDX-License-Identifier: GPL-2.0-or-later
#include "stickmon/stickmon.h"

#include "host/running/host_main.h"

// Runs StickmonMain through HostMain, whose result becomes the exit status.
int main(int argc, char** argv) {
  return host::HostMain(argc, argv, {"stickmon", stickmon::StickmonMain});
}
