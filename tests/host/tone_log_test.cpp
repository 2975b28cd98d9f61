// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/outputs/tone_log.h"

#include <gtest/gtest.h>

#include "host/running/program_run.h"

namespace host {
namespace {

// Checks a ToneLog in two ways: with hand-made records, and with the tone changes reported during
// an emulated run. BeepOnce leaves its two clock readings in these variables, and the second test
// builds the expected text from them once the run has ended.
emu::TimeNs SoundedAtNs;
emu::TimeNs SilencedAtNs;

// 1193180 / 1193 = 1000 Hz for a millisecond, then silence.
void BeepOnce() {
  // 0xB6 selects timer channel 2, square wave, low byte before high byte, so the two divisor
  // writes must keep that order.
  pc::PortOut(0x43, 0xB6);
  pc::PortOut(0x42, 1193 & 0xFF);
  pc::PortOut(0x42, 1193 >> 8);
  pc::PortOut(0x61, static_cast<uint8_t>(pc::PortIn(0x61) | 0x03));
  SoundedAtNs = emu::CurrentMachine->NowNs();
  while (emu::CurrentMachine->NowNs() < SoundedAtNs + emu::NsPerMs) pc::PortIn(0x201);
  pc::PortOut(0x61, static_cast<uint8_t>(pc::PortIn(0x61) & ~0x03));
  SilencedAtNs = emu::CurrentMachine->NowNs();
  pc::Exit(0);
}

TEST(ToneLog, LinesInMicroseconds) {
  ToneLog log;
  // 1500999 ns is expected as 1500: the time is cut to whole microseconds, not rounded.
  log.Record(1500999, true, 440);
  log.Record(2000000, true, 880);
  log.Record(2500000, false, 0);
  EXPECT_EQ(log.Text(), "1500 on 440\n2000 on 880\n2500 off\n");
}

TEST(ToneLog, RecordsTheSpeakerOfARun) {
  ProgramRun run(*emu::FindMachineModel("vga"), "tonetest", 3, 0x07);
  ToneLog log;
  run.OnTone([&log](const ToneChange& c) { log.Record(c.atNs, c.on, c.hz); });
  ASSERT_EQ(run.Run(BeepOnce, emu::NeverNs).exitCode, 0);
  EXPECT_EQ(log.Text(), std::to_string(SoundedAtNs / emu::NsPerUs) + " on 1000\n" +
                            std::to_string(SilencedAtNs / emu::NsPerUs) + " off\n");
}

}  // namespace
}  // namespace host
