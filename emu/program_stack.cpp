// SPDX-License-Identifier: GPL-2.0-or-later
#include "emu/program_stack.h"

#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cassert>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define EMU_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EMU_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef EMU_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace emu {

#ifdef __EMSCRIPTEN__

namespace {

// What Leave throws; only Run catches it.
struct LeftForGood {};

}  // namespace

ProgramStack::ProgramStack() = default;

ProgramStack::~ProgramStack() { assert(!running_); }

bool ProgramStack::Run(const std::function<void()>& code) {
  assert(!used_ && "a program stack runs code once");
  used_ = true;
  code_ = &code;
  running_ = true;
  try {
    code();
    returned_ = true;
  } catch (const LeftForGood&) {
  }
  running_ = false;
  return returned_;
}

void ProgramStack::Leave() {
  assert(running_);
  throw LeftForGood{};
}

#else

namespace {

// The stack whose code starts next: makecontext passes no pointers.
ProgramStack* starting = nullptr;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "emu: program stack: %s\n", what);
  std::abort();
}

std::size_t PageBytes() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

}  // namespace

ProgramStack::ProgramStack() {
  memory_ = mmap(nullptr, StackBytes, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE, -1, 0);
  if (memory_ == MAP_FAILED) Fail("no memory for the stack");
  // The lowest page stays inaccessible: an overflow faults instead of
  // writing over whatever lies below.
  if (mprotect(memory_, PageBytes(), PROT_NONE) != 0) Fail("no guard page");
}

ProgramStack::~ProgramStack() {
  assert(!running_);
#ifdef EMU_ADDRESS_SANITIZER
  // Frames left on the stack keep their red zones poisoned; memory mapped
  // here later must start clean.
  __asan_unpoison_memory_region(memory_, StackBytes);
#endif
  munmap(memory_, StackBytes);
}

bool ProgramStack::Run(const std::function<void()>& code) {
  assert(!used_ && "a program stack runs code once");
  used_ = true;
  if (getcontext(&program_) != 0) Fail("getcontext");
  program_.uc_stack.ss_sp = memory_;
  program_.uc_stack.ss_size = StackBytes;
  program_.uc_link = nullptr;
  makecontext(&program_, &ProgramStack::Enter, 0);
  code_ = &code;
  running_ = true;
  starting = this;
  entered_ = false;
  // getcontext returns twice: now, and when Leave comes back here.  (Not
  // swapcontext, which AddressSanitizer intercepts with a warning of its own
  // even when the switches are announced to it as below.)
  if (getcontext(&host_) != 0) Fail("getcontext");
  if (!entered_) {
    entered_ = true;
#ifdef EMU_ADDRESS_SANITIZER
    __sanitizer_start_switch_fiber(&hostFakeStack_, memory_, StackBytes);
#endif
    setcontext(&program_);
    Fail("setcontext");
  }
#ifdef EMU_ADDRESS_SANITIZER
  __sanitizer_finish_switch_fiber(hostFakeStack_, nullptr, nullptr);
#endif
  running_ = false;
  return returned_;
}

void ProgramStack::Enter() {
  ProgramStack* const self = starting;
  starting = nullptr;
#ifdef EMU_ADDRESS_SANITIZER
  __sanitizer_finish_switch_fiber(nullptr, &self->hostStackBottom_, &self->hostStackBytes_);
#endif
  (*self->code_)();
  self->returned_ = true;
  self->Leave();
}

void ProgramStack::Leave() {
  assert(running_);
#ifdef EMU_ADDRESS_SANITIZER
  // No fake stack to keep: this stack is never entered again.
  __sanitizer_start_switch_fiber(nullptr, hostStackBottom_, hostStackBytes_);
#endif
  setcontext(&host_);
  Fail("setcontext");
}

#endif

}  // namespace emu
