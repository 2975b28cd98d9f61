#include "host/pacer.h"

#include <thread>

#if defined(__EMSCRIPTEN__)
#include "host/web/browser.h"
#endif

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
#if defined(__EMSCRIPTEN__)
    // A page sleeps by handing control back to the browser until a frame.
    page_wait(std::chrono::duration<double, std::milli>(target - wall).count());
#else
    std::this_thread::sleep_until(target);
#endif
  } else if (wall - target > MaximumLag) {
    wallStart_ = wall;
    virtualStartNs_ = nowNs;
  }
}

}  // namespace host
