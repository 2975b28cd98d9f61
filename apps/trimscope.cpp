// SPDX-License-Identifier: GPL-2.0-or-later
#include "trimscope/trimscope.h"

#include "host/running/host_main.h"

// Runs TrimscopeMain through HostMain, choosing StickB::Centred explicitly instead of the default.
int main(int argc, char** argv) {
  return host::HostMain(argc, argv, {"trimscope", trimscope::TrimscopeMain, host::StickB::Centred});
}
