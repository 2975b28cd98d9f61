// The helper that runs an executable as a user would, shared with the host's
// end-to-end tests and built into this folder's test program too.
#include "tests/host/run_executable.cpp"
