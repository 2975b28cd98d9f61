/*
 * Logs speaker changes through a callback that captures this, so the log must outlive it; times
 * truncate to microseconds.
 */
#include "host/tone_log.h"

namespace host {

void ToneLog::Attach(emu::Machine& machine) {
  machine.Clock().onSpeakerChange = [this](emu::TimeNs atNs, bool on, uint32_t hz) {
    Record(atNs, on, hz);
  };
}

void ToneLog::Record(emu::TimeNs atNs, bool on, uint32_t hz) {
  text_ += std::to_string(atNs / emu::NsPerUs);
  text_ += on ? " on " + std::to_string(hz) + "\n" : " off\n";
}

}  // namespace host
