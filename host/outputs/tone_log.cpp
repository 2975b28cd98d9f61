// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/outputs/tone_log.h"

namespace host {

namespace {
// Lines are held back until this much has gathered, then written.
constexpr size_t FlushBytes = 4096;
}  // namespace

bool ToneLog::StreamTo(const std::string& path, std::string& error) {
  streaming_ = output_.Open(path, error);
  return streaming_;
}

void ToneLog::Record(emu::TimeNs atNs, bool on, uint32_t hz) {
  text_ += std::to_string(atNs / emu::NsPerUs);
  text_ += on ? " on " + std::to_string(hz) + "\n" : " off\n";
  if (streaming_ && !holding_ && text_.size() >= FlushBytes) Flush();
}

void ToneLog::Flush() {
  // After a failed write the log goes nowhere: what is at the path stays.
  if (error_.empty()) output_.Write(text_, error_);
  text_.clear();
}

bool ToneLog::Finish(std::string& error) {
  if (streaming_) {
    Flush();
    if (error_.empty()) output_.Commit(error_);
    streaming_ = false;
  }
  error = error_;
  return error_.empty();
}

}  // namespace host
