// SPDX-License-Identifier: GPL-2.0-or-later
// What tests and benchmarks look at in a window front end, from outside the
// product: a decorator of the window's screen that counts the pictures it
// puts out, and the window's pixels read back through SDL.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "host/frontend/frame.h"
#include "host/frontend/frontend.h"

namespace harness {

// Atomic: a benchmark may watch it from a thread of its own.
struct PictureCount {
  std::atomic<uint64_t> shown{0};
};

// A window front end as OpenFrontEnd makes it, whose screen adds every
// picture it shows to count (which must outlive it).  nullptr with a
// one-line error when there is no window to be had.
std::unique_ptr<host::FrontEnd> OpenCountedWindow(const std::string& programName,
                                                  const host::JoystickChoice& sticks,
                                                  PictureCount& count, std::string& error);

// What the process's one SDL window shows now, at the window's output size.
// False when there is no window or SDL cannot read it back.
bool ReadWindowPixels(host::Frame& pixels);

}  // namespace harness
