/*
 * Hands stickmon's entry point and name to the shared host main.
 */
#include "host/host_main.h"
#include "stickmon/stickmon.h"

int main(int argc, char** argv) { return host::HostMain(argc, argv, {"stickmon", StickmonMain}); }
