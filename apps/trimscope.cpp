#include "host/host_main.h"
#include "trimscope/trimscope.h"

int main(int argc, char** argv) { return host::HostMain(argc, argv, {"trimscope", TrimscopeMain}); }
