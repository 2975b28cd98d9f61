// SPDX-License-Identifier: GPL-2.0-or-later
// The in-process harness for a program on an emulated PC: a machine of a
// named model in its start-up screen, inputs as script lines, and what a
// user sees and hears captured along the way (screens by name, the final
// screen, the speaker's changes).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "emu/machine.h"
#include "host/outputs/screenshot.h"
#include "host/running/program_run.h"

namespace harness {

// What the screen showed at one moment.
struct Screen {
  emu::TimeNs atNs = 0;
  emu::VideoMode mode{};
  std::vector<std::string> text;              // rows; graphics cells read back by the font
  std::vector<std::vector<uint8_t>> colours;  // attribute, or the glyph's colour
  host::IndexedImage picture;                 // graphics modes only: the pixels and palette
  int cursorRow = 0;                          // 1-based
  int cursorColumn = 0;
  bool cursorVisible = false;
  bool speakerOn = false;
  uint32_t speakerHz = 0;

  // 1-based row and column, as the programs count.
  const std::string& Row(int row) const { return text.at(static_cast<size_t>(row - 1)); }
  std::string Cells(int row, int column, int length) const {
    return Row(row).substr(static_cast<size_t>(column - 1), static_cast<size_t>(length));
  }
  uint8_t Colour(int row, int column) const {
    return colours.at(static_cast<size_t>(row - 1)).at(static_cast<size_t>(column - 1));
  }
  // 0-based, as the pixel services count.
  uint8_t Pixel(int x, int y) const {
    return picture.pixels.at(static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                             static_cast<size_t>(x));
  }
};

Screen Capture(const emu::Machine& machine);

constexpr emu::TimeNs Ms(uint64_t ms) { return ms * emu::NsPerMs; }

class ProgramPc {
 public:
  // startMode -1: the machine's default start-up mode.
  explicit ProgramPc(std::string_view programName, std::string_view machineName = "vga",
                     int startMode = -1, uint8_t attribute = 0x07);
  ProgramPc(const ProgramPc&) = delete;
  ProgramPc& operator=(const ProgramPc&) = delete;

  // Script lines (`at MS ACTION`) at their times after now; `dump NAME`
  // captures the screen as NAME.  A script that does not parse fails the test.
  void Schedule(std::string_view scriptText);

  // Runs entry as the program until it ends or limitNs of virtual time after
  // now have passed (emu::NeverNs: no limit); the screen at the end is kept
  // as final.
  emu::ProgramEnd Run(host::ProgramEntry entry, emu::TimeNs limitNs = 30 * emu::NsPerSecond);

  // Runs body as a program, for tests of a program's procedures one at a
  // time: on the machine, as its current program, ended as a program ends.
  // Returns what body returns.
  template <typename Body>
  auto Call(Body body) -> decltype(body()) {
    if constexpr (std::is_void_v<decltype(body())>) {
      RunBody([&] { body(); });
    } else {
      decltype(body()) result{};
      RunBody([&] { result = body(); });
      return result;
    }
  }

  // The screen captured by `dump name`; fails the test when there is none.
  const Screen& Shot(const std::string& name) const;
  Screen Now() const { return Capture(machine); }

  const std::vector<host::ToneChange>& Tones() const { return run_.Tones(); }
  // The speaker's changes from a time on.
  std::vector<host::ToneChange> TonesFrom(emu::TimeNs fromNs) const;
  void OnTone(std::function<void(const host::ToneChange&)> listener) {
    run_.OnTone(std::move(listener));
  }

 private:
  // Fails the test when body does not return to its caller.
  void RunBody(const std::function<void()>& body);

  host::ProgramRun run_;

 public:
  emu::Machine& machine;
  const bool prepared;
  std::map<std::string, Screen> shots;
  Screen final;
};

}  // namespace harness
