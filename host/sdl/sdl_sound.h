// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker through SDL audio: a square wave at the frequency that timer
// channel 2 gives it while port 0x61 lets it sound, silence otherwise.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/frontend/sound.h"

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

// The speaker on the host's audio output, which it opens at its first tone:
// a program that never sounds never starts SDL's audio.  Without an output
// the speaker stays silent and adds to warning, once, why; warning is kept,
// so it must outlive the speaker.
std::unique_ptr<Sound> OpenSdlSound(std::string& warning);

}  // namespace host
