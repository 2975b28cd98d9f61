// The PC speaker through SDL audio: a square wave at the frequency that timer
// channel 2 gives it while port 0x61 lets it sound, silence otherwise.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace host {

// The square wave's running state, so that a tone keeps its phase from one
// audio buffer to the next.
struct SquareWave {
  double phase = 0.0;  // 0 to 1 within one period
};

// Fills count mono samples: +amplitude for the first half of each period,
// -amplitude for the second, all zero while off.  Frequencies at or above
// half the sample rate cannot be played and give silence.
void FillSquareWave(SquareWave& wave, bool on, uint32_t hz, int sampleRate, int16_t amplitude,
                    int16_t* samples, int count);

class Speaker {
 public:
  // Opens the host's audio output.  Without one the speaker is silent and
  // warning says why.
  static std::unique_ptr<Speaker> Open(std::string& warning);
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // The speaker as the timer and port 0x61 set it now.
  void Set(bool on, uint32_t hz);

 private:
  Speaker() = default;
  static void Callback(void* self, uint8_t* stream, int length);

  uint32_t device_ = 0;
  int sampleRate_ = 0;
  bool playing_ = false;
  std::atomic<bool> on_{false};
  std::atomic<uint32_t> hz_{0};
  SquareWave wave_;
};

}  // namespace host
