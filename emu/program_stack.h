// SPDX-License-Identifier: GPL-2.0-or-later
// A stack of the program's own.  The program's code runs on it; its end
// (DOS terminate) and a stop by the host leave it for good, straight back to
// the code that started the run, so that nothing ever unwinds through the
// program's frames (it is built without exceptions, and a link-time
// optimised build keeps no unwind tables for it).
//
// Nothing that owns a resource may live on the stack when it is left: its
// destructor never runs.  Program code owns none; the emulator's code keeps
// the frames it has below a leaving point plain.
//
// WebAssembly has no stacks to switch to: there the program runs on the
// caller's stack, and leaving is an exception that the browser carries
// through the WebAssembly frames, which keep no unwind tables to rely on.
#pragma once

#ifndef __EMSCRIPTEN__
#include <ucontext.h>
#endif

#include <cstddef>
#include <functional>

namespace emu {

class ProgramStack {
 public:
  // Room for the program and the BIOS code it calls, with a guard page below.
  static constexpr std::size_t StackBytes = 8u << 20;

  ProgramStack();
  ~ProgramStack();
  ProgramStack(const ProgramStack&) = delete;
  ProgramStack& operator=(const ProgramStack&) = delete;

  // Runs code on this stack until it returns or calls Leave.  True if it
  // returned.  A stack runs code once.
  bool Run(const std::function<void()>& code);
  // From code running on this stack: back to Run's caller, for good.
  [[noreturn]] void Leave();
  bool Running() const { return running_; }

 private:
  const std::function<void()>* code_ = nullptr;
  bool running_ = false;
  bool used_ = false;
  bool returned_ = false;
#ifndef __EMSCRIPTEN__
  static void Enter();

  void* memory_ = nullptr;
  ucontext_t host_{};
  ucontext_t program_{};
  // Whether the host's getcontext has returned once already.
  volatile bool entered_ = false;
  // What AddressSanitizer needs to follow the switches between the stacks.
  void* hostFakeStack_ = nullptr;
  const void* hostStackBottom_ = nullptr;
  std::size_t hostStackBytes_ = 0;
#endif
};

}  // namespace emu
