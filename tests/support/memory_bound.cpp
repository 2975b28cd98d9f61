// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/memory_bound.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TESTS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESTS_UNDER_ASAN 1
#endif
#endif

#ifdef TESTS_UNDER_ASAN
// Every test process under AddressSanitizer: no single allocation, and no
// resident set, beyond the limit.  Options from the environment add to these.
extern "C" const char* __asan_default_options() {
  return "hard_rss_limit_mb=2048:max_allocation_size_mb=1024:allocator_may_return_null=1";
}
#endif

namespace harness {

std::string MemoryBoundPrefix(size_t megabytes) {
  const std::string limit = std::to_string(megabytes);
#ifdef TESTS_UNDER_ASAN
  return "env ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=" + limit +
         ":max_allocation_size_mb=" + limit + ":allocator_may_return_null=1\" ";
#else
  return "prlimit --as=" + std::to_string(megabytes << 20) + " ";
#endif
}

int RunUnderMemoryLimit(const std::function<int()>& body, size_t megabytes) {
  const pid_t child = ::fork();
  if (child == 0) {
#ifndef TESTS_UNDER_ASAN
    const rlim_t bytes = static_cast<rlim_t>(megabytes) << 20;
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(98);
#else
    (void)megabytes;  // the process's own sanitizer limits apply
#endif
    int status = 97;
    try {
      status = body();
    } catch (...) {
      status = 96;  // bad_alloc: the limit was reached
    }
    ::_exit(status);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace harness
