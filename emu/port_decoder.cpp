// SPDX-License-Identifier: GPL-2.0-or-later
#include "emu/port_decoder.h"

#include <cassert>

namespace emu {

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
  ranges_.push_back(Range{first, last, access, &device});
}

uint8_t PortDecoder::Read(uint16_t port, TimeNs nowNs) const {
  for (const Range& range : ranges_) {
    if (range.Covers(port, DrivesReads)) return range.device->ReadPort(port, nowNs);
  }
  return OpenBus;
}

void PortDecoder::Write(uint16_t port, uint8_t value, TimeNs nowNs) const {
  for (const Range& range : ranges_) {
    if (range.Covers(port, ListensToWrites)) range.device->WritePort(port, value, nowNs);
  }
}

}  // namespace emu
