// SPDX-License-Identifier: GPL-2.0-or-later
// A test program of the seam behind the whole host, to show and test the
// host end to end without the real programs.
#include "host/running/host_main.h"
#include "tests/programs/test_programs.h"

int main(int argc, char** argv) { return host::HostMain(argc, argv, {"seamdemo", SeamDemoMain}); }
