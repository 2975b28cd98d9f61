// SPDX-License-Identifier: GPL-2.0-or-later
#include "emu/port_decoder.h"

#include <cassert>

namespace emu {

// Records which device answers each port in per-port tables, and keeps the declared ranges for
// writes that several devices hear. A port's driver must be declared before its steady answer,
// which is accepted only from that driver. MoveTo then advances or drops the answer as time
// passes.
void PortDecoder::Declare(uint16_t first, uint16_t last, PortAccess access, PortDevice& device) {
  assert(first <= last);
#ifndef NDEBUG
  if (access & DrivesReads) {
    for (const Range& range : ranges_) {
      assert(!((range.access & DrivesReads) && first <= range.last && range.first <= last) &&
             "two devices drive the same port");
    }
  }
#endif
  for (uint32_t port = first; port <= last && port < PortCount; ++port) {
    if (access & DrivesReads) drivers_[port] = &device;
    if (access & ListensToWrites) {
      // A second listener sends the port's writes through every range.
      bool listened = false;
      for (const Range& range : ranges_) {
        listened = listened || range.Covers(static_cast<uint16_t>(port), ListensToWrites);
      }
      soleListeners_[port] = listened ? nullptr : &device;
    }
  }
  // Added last, so that the loop above does not take this declaration for an earlier listener.
  ranges_.push_back(Range{first, last, access, &device});
}

void SteadyAnswer::MoveTo(TimeNs nowNs) {
  // An end time is exclusive: with steps until 100 and 200, time 100 shows the second and 200
  // drops the answer.
  int step = step_;
  while (step < stepCount_ && steps_[step].untilNs <= nowNs) ++step;
  if (step == stepCount_) {
    Drop();
    return;
  }
  Show(step);
}

SteadyAnswer& PortDecoder::DeclareSteady(uint16_t port, [[maybe_unused]] const PortDevice& device) {
  assert(port < PortCount && drivers_[port] == &device &&
         "only the port's driver holds its answer");
  assert(steady_.port_ == 0 && "one port has steady answers");
  steady_.port_ = port;
  return steady_;
}

void PortDecoder::WriteToEveryListener(uint16_t port, uint8_t value, TimeNs nowNs) const {
  for (const Range& range : ranges_) {
    if (range.Covers(port, ListensToWrites)) range.device->WritePort(port, value, nowNs);
  }
}

}  // namespace emu
