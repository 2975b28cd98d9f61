// SPDX-License-Identifier: GPL-2.0-or-later
// The adapter's change count: it moves when what the screen shows changes,
// and only then, whoever writes (the video BIOS or a program writing text
// memory directly).
#include <gtest/gtest.h>

#include <functional>

#include "tests/emu/video_fixture.h"

namespace emu {
namespace {

using harness::VideoBiosPc;

// Each case writes thing 0 twice and then thing 1. The repeat must leave the count alone, and the
// change must move it exactly when the screen shows a difference.
TEST(VideoChanges, TheCountMovesForANewPictureNotForTheSameOneWrittenAgain) {
  struct Case {
    const char* what;
    uint16_t mode;
    // Writes one of two different things (0 or 1).
    std::function<void(VideoBiosPc&, int)> write;
    // Whether the second thing shows on the screen.
    bool shows;
  };
  // The value v picks the variant inside the register or byte written: 0x0900 | ('A' + v) draws A
  // or B, and 0x0C01 + v sets colour 1 or 2. In mode 03h a text page takes 0x1000 bytes, so offset
  // 0x1000 is the start of page 1 while page 0 is shown.
  const Case cases[] = {
      {"a character and attribute", 0x03,
       [](VideoBiosPc& pc, int v) { pc.Int10(0x0900 | ('A' + v), 0x0007, 1); }, true},
      {"a character in a graphics mode", 0x06,
       [](VideoBiosPc& pc, int v) { pc.Int10(0x0900 | ('A' + v), 0x0001, 1); }, true},
      {"a pixel", 0x04, [](VideoBiosPc& pc, int v) { pc.Int10(0x0C01 + v, 0, 10, 10); }, true},
      {"the cursor's place", 0x03, [](VideoBiosPc& pc, int v) { pc.PlaceCursor(5, 5 + v); }, true},
      {"the cursor's place in a graphics mode, which shows none", 0x06,
       [](VideoBiosPc& pc, int v) { pc.PlaceCursor(5, 5 + v); }, false},
      {"the cursor's shape", 0x03,
       [](VideoBiosPc& pc, int v) { pc.Int10(0x0100, 0, v == 0 ? 0x0607 : 0x0007); }, true},
      {"scrolling a blank screen, then with another fill", 0x03,
       [](VideoBiosPc& pc, int v) { pc.Int10(0x0601, v == 0 ? 0x0700 : 0x1700, 0, 0x184F); }, true},
      {"blinking, then background intensity", 0x03,
       [](VideoBiosPc& pc, int v) { pc.Int10(0x1003, v == 0 ? 1 : 0); }, true},
      {"a program's write to the text page", 0x03,
       [](VideoBiosPc& pc, int v) { pc.machine.WriteByte(0xB800, 2, 'A' + v); }, true},
      {"a program's write to a page not shown", 0x03,
       [](VideoBiosPc& pc, int v) { pc.machine.WriteByte(0xB800, 0x1000, 'A' + v); }, false},
      {"a program's write to a text page in a graphics mode", 0x04,
       [](VideoBiosPc& pc, int v) { pc.machine.WriteByte(0xB000, 0, 'A' + v); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VideoBiosPc pc("vga");
    pc.Int10(c.mode);
    c.write(pc, 0);
    // Taken after the first write, whose own effect is not checked: scrolling a blank screen with
    // the usual fill, for one, may change nothing.
    const uint64_t written = pc.machine.Video().ChangeCount();
    c.write(pc, 0);
    EXPECT_EQ(pc.machine.Video().ChangeCount(), written) << "the same again";
    c.write(pc, 1);
    if (c.shows) {
      // Only growth is asked for, since the amount varies: a new character in a graphics mode can
      // change many pixels at once.
      EXPECT_GT(pc.machine.Video().ChangeCount(), written) << "something new";
    } else {
      // Memory or the cursor position did change here, so counting writes instead of visible
      // differences would fail.
      EXPECT_EQ(pc.machine.Video().ChangeCount(), written) << "nothing shown";
    }
  }
}

}  // namespace
}  // namespace emu
