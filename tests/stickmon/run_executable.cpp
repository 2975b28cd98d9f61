// The shared helper that runs an executable from a folder of its own, built
// into this test executable too.
#include "tests/host/run_executable.cpp"
