// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_sound.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>

namespace host {

namespace {

constexpr int SampleRate = 48000;
// About 10 ms: short enough that a tone starts and stops with the program.
constexpr int BufferSamples = 512;
// A quarter of full scale: a square wave is loud.
constexpr int16_t Amplitude = 8000;

// Standard error sent to /dev/null while it lives.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

// A run gives one line of warnings at most.
void AddWarning(std::string& warning, const std::string& note) {
  warning += warning.empty() ? note : "; " + note;
}

class Speaker final : public Sound {
 public:
  explicit Speaker(std::string& warning) : warning_(warning) {}
  ~Speaker() override;
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  void Set(bool on, uint32_t hz) override;

 private:
  enum class Output { NotYetOpened, Playing, Missing };

  // Opens the audio output and starts it; false, with the warning added,
  // when there is none.
  bool Open();
  static void Callback(void* self, uint8_t* stream, int length);

  std::string& warning_;
  Output output_ = Output::NotYetOpened;
  uint32_t device_ = 0;
  int sampleRate_ = 0;
  std::atomic<bool> on_{false};
  std::atomic<uint32_t> hz_{0};
  SquareWave wave_;
};

}  // namespace

void FillSquareWave(SquareWave& wave, bool on, uint32_t hz, int sampleRate, int16_t amplitude,
                    int16_t* samples, int count) {
  if (!on || hz == 0 || hz * 2 >= static_cast<uint32_t>(sampleRate)) {
    for (int i = 0; i < count; ++i) samples[i] = 0;
    wave.phase = 0.0;
    return;
  }
  const double step = static_cast<double>(hz) / sampleRate;
  for (int i = 0; i < count; ++i) {
    samples[i] = wave.phase < 0.5 ? amplitude : static_cast<int16_t>(-amplitude);
    wave.phase += step;
    if (wave.phase >= 1.0) wave.phase -= std::floor(wave.phase);
  }
}

std::unique_ptr<Sound> OpenSdlSound(std::string& warning) {
  return std::make_unique<Speaker>(warning);
}

namespace {

Speaker::~Speaker() {
  if (output_ != Output::Playing) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Speaker::Set(bool on, uint32_t hz) {
  on_.store(on, std::memory_order_relaxed);
  hz_.store(hz, std::memory_order_relaxed);
  // SDL's audio (its thread, the audio library's own) starts only at the
  // first tone, so that a program that never sounds costs the host nothing.
  // Opening takes a few milliseconds, once; a missing device is looked for
  // once and the run goes on silent.
  if (on && output_ == Output::NotYetOpened) output_ = Open() ? Output::Playing : Output::Missing;
}

bool Speaker::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    AddWarning(warning_, std::string("no sound: SDL audio: ") + SDL_GetError());
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = SampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = BufferSamples;
  wanted.callback = &Speaker::Callback;
  wanted.userdata = this;
  SDL_AudioSpec got{};
  {
    // Audio libraries report a missing device on standard error themselves,
    // line after line; the run's one warning says it.
    QuietStandardError quiet;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  }
  if (device_ == 0) {
    AddWarning(warning_, std::string("no sound: no audio device: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // The device opens paused: the callback sees the rate once it plays.
  sampleRate_ = got.freq;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Speaker::Callback(void* self, uint8_t* stream, int length) {
  Speaker& speaker = *static_cast<Speaker*>(self);
  FillSquareWave(speaker.wave_, speaker.on_.load(std::memory_order_relaxed),
                 speaker.hz_.load(std::memory_order_relaxed), speaker.sampleRate_, Amplitude,
                 reinterpret_cast<int16_t*>(stream), length / static_cast<int>(sizeof(int16_t)));
}

}  // namespace

}  // namespace host
