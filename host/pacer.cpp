#include "host/pacer.h"

#include <thread>

namespace host {

namespace {
// A host that falls behind by more than this starts afresh from now.
constexpr auto MaximumLag = std::chrono::milliseconds(100);
}  // namespace

Pacer::Pacer(emu::TimeNs startNs) : wallStart_(Clock::now()), virtualStartNs_(startNs) {}

void Pacer::WaitFor(emu::TimeNs nowNs) {
  const auto target = wallStart_ + std::chrono::nanoseconds(nowNs - virtualStartNs_);
  const auto wall = Clock::now();
  if (target > wall) {
    std::this_thread::sleep_until(target);
  } else if (wall - target > MaximumLag) {
    wallStart_ = wall;
    virtualStartNs_ = nowNs;
  }
}

}  // namespace host
