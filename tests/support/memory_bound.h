// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of inputs that could take the host's memory (a script read from a
// device, a terminal claiming to be huge) run under a memory limit, so that
// a regression fails the test instead of starving everything else running.
// RLIMIT_AS where it works; AddressSanitizer reserves far more address
// space than it uses, so under it the sanitizer's own limits apply.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace harness {

constexpr size_t TestMemoryLimitMB = 1024;

// A command prefix that starts an executable under the limit.
std::string MemoryBoundPrefix(size_t megabytes = TestMemoryLimitMB);

// Runs body in a child process under the limit; its exit status, or -1 when
// it did not exit (killed, or aborted by a failed allocation).
int RunUnderMemoryLimit(const std::function<int()>& body, size_t megabytes = TestMemoryLimitMB);

}  // namespace harness
