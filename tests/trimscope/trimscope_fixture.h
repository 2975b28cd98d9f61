// The calibration tool run in-process on an emulated PC: the machine and its
// start-up screen, inputs given as script lines, and what a user sees and
// hears captured along the way (screens, pixels, the speaker's changes).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emu/machine.h"
#include "host/run.h"
#include "host/script.h"
#include "host/script_schedule.h"
#include "trimscope/trimscope.h"

namespace trimscope_testing {

using Point = std::pair<int, int>;  // x, y
using PointSet = std::set<Point>;

// What the screen showed at one moment.
struct Screen {
  emu::TimeNs atNs = 0;
  emu::VideoMode mode{};
  std::vector<std::string> text;              // rows; graphics cells read back by the font
  std::vector<std::vector<uint8_t>> colours;  // attribute, or the glyph's colour
  std::vector<uint8_t> pixels;                // graphics modes, row by row
  int cursorRow = 0;                          // 1-based
  int cursorColumn = 0;
  bool speakerOn = false;
  uint32_t speakerHz = 0;

  // 1-based row and column, as the tool counts.
  std::string Row(int row) const { return text.at(static_cast<size_t>(row - 1)); }
  std::string Cells(int row, int column, int length) const {
    return Row(row).substr(static_cast<size_t>(column - 1), static_cast<size_t>(length));
  }
  uint8_t Colour(int row, int column) const {
    return colours.at(static_cast<size_t>(row - 1)).at(static_cast<size_t>(column - 1));
  }
  uint8_t Pixel(int x, int y) const {
    return pixels.at(static_cast<size_t>(y) * mode.width + static_cast<size_t>(x));
  }
};

inline Screen Capture(const emu::Machine& machine) {
  const emu::Video& video = machine.Display();
  Screen screen;
  screen.atNs = machine.NowNs();
  screen.mode = video.Mode();
  for (int row = 0; row < screen.mode.rows; ++row) {
    std::string line;
    std::vector<uint8_t> colours;
    for (int column = 0; column < screen.mode.columns; ++column) {
      if (screen.mode.graphics) {
        const emu::GraphicsCell cell = video.ReadGraphicsCell(row, column);
        line += static_cast<char>(cell.character);
        colours.push_back(cell.colour);
      } else {
        line += static_cast<char>(video.TextCharacter(row, column));
        colours.push_back(video.TextAttribute(row, column));
      }
    }
    screen.text.push_back(line);
    screen.colours.push_back(colours);
  }
  if (screen.mode.graphics) {
    for (int y = 0; y < screen.mode.height; ++y) {
      for (int x = 0; x < screen.mode.width; ++x) screen.pixels.push_back(video.Pixel(x, y));
    }
  }
  screen.cursorRow = video.CursorRow() + 1;
  screen.cursorColumn = video.CursorColumn() + 1;
  screen.speakerOn = machine.Clock().SpeakerOn();
  screen.speakerHz = machine.Clock().SpeakerHz();
  return screen;
}

// The lit (non-zero) pixels of a graphics screen, leaving out a rectangle
// (the instruction lines) given as left, top, right, bottom.
struct Rect {
  int left, top, right, bottom;
  bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
constexpr Rect NoRect{1, 1, 0, 0};

inline PointSet LitPixels(const Screen& screen, Rect leaveOut = NoRect) {
  PointSet lit;
  for (int y = 0; y < screen.mode.height; ++y) {
    for (int x = 0; x < screen.mode.width; ++x) {
      if (screen.Pixel(x, y) != 0 && !leaveOut.Holds(x, y)) lit.insert({x, y});
    }
  }
  return lit;
}

// The pixels of a horizontal or vertical line, both ends included, that lie
// on a screen of the given size and outside leaveOut.
inline void AddLine(PointSet& points, int x1, int y1, int x2, int y2, int width, int height,
                    Rect leaveOut = NoRect) {
  for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
      if (x >= 0 && y >= 0 && x < width && y < height && !leaveOut.Holds(x, y)) {
        points.insert({x, y});
      }
    }
  }
}

inline PointSet Outline(int x1, int y1, int x2, int y2, int width, int height,
                        Rect leaveOut = NoRect) {
  PointSet points;
  AddLine(points, x1, y2, x2, y2, width, height, leaveOut);
  AddLine(points, x1, y1, x2, y1, width, height, leaveOut);
  AddLine(points, x2, y1, x2, y2, width, height, leaveOut);
  AddLine(points, x1, y1, x1, y2, width, height, leaveOut);
  return points;
}

// The pixels in which two screens of the same mode differ.
inline PointSet Difference(const Screen& a, const Screen& b) {
  PointSet differ;
  for (int y = 0; y < a.mode.height; ++y) {
    for (int x = 0; x < a.mode.width; ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) differ.insert({x, y});
    }
  }
  return differ;
}

// One change of the speaker, as the tone log records it.
struct ToneChange {
  emu::TimeNs atNs;
  bool on;
  uint32_t hz;
};

// One pixel written through the video BIOS (INT 10h AH=0Ch).
struct PixelWrite {
  int x, y;
  uint8_t value;  // bit 7: exclusive-or
};

class TrimscopePc {
 public:
  explicit TrimscopePc(std::string_view machineName = "vga", int startMode = -1,
                       uint8_t attribute = 0x07)
      : machine(*emu::FindMachine(machineName)) {
    const uint8_t mode =
        startMode < 0 ? machine.Spec().defaultStartMode : static_cast<uint8_t>(startMode);
    prepared = host::PrepareStartScreen(machine, mode, attribute, "trimscope");
    machine.Clock().onSpeakerChange = [this](emu::TimeNs atNs, bool on, uint32_t hz) {
      tones.push_back({atNs, on, hz});
      if (onTone) onTone(tones.back());
    };
    RecordPixelWrites();
  }

  // Script lines (`at MS ACTION`); `dump NAME` captures the screen as NAME.
  void Schedule(std::string_view scriptText) {
    host::Script script;
    std::string error;
    ASSERT_TRUE(host::ParseScript(scriptText, "test script", script, error)) << error;
    host::ScheduleScript(machine, script, machine.NowNs(),
                         [this](const host::WriteAction& w) { shots[w.path] = Capture(machine); });
  }

  // The tool itself, or a probe that calls some of its procedures.
  host::RunOutcome Run(emu::TimeNs limitNs = 30 * emu::NsPerSecond,
                       host::ProgramEntry entry = TrimscopeMain) {
    host::RunOutcome outcome = host::RunProgram(machine, entry, limitNs);
    final = Capture(machine);
    return outcome;
  }

  const Screen& Shot(const std::string& name) const {
    static const Screen none;
    const auto found = shots.find(name);
    EXPECT_NE(found, shots.end()) << "no screen captured as " << name;
    return found == shots.end() ? none : found->second;
  }

  // The speaker changes from a time on.
  std::vector<ToneChange> TonesFrom(emu::TimeNs fromNs) const {
    std::vector<ToneChange> later;
    for (const ToneChange& t : tones) {
      if (t.atNs >= fromNs) later.push_back(t);
    }
    return later;
  }

  emu::Machine machine;
  bool prepared = false;
  std::map<std::string, Screen> shots;
  Screen final;
  std::vector<ToneChange> tones;
  std::function<void(const ToneChange&)> onTone;
  std::vector<PixelWrite> pixelWrites;

 private:
  // Puts a recorder in front of the video BIOS: it notes every pixel write
  // and passes each call on unchanged, at no cost in virtual time.
  void RecordPixelWrites() {
    constexpr uint8_t VideoVector = 0x10;
    constexpr uint8_t WritePixelService = 0x0C;
    const pc::FarAddress bios = machine.GetVector(VideoVector);
    recorder_ = machine.InstallBiosVector(VideoVector, [this, bios](pc::Registers& r) {
      if (pc::HighByte(r.ax) == WritePixelService) {
        pixelWrites.push_back(
            {static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx), pc::LowByte(r.ax)});
      }
      SetVectorFree(VideoVector, bios);
      machine.CallVector(VideoVector, r);
      SetVectorFree(VideoVector, recorder_);
    });
  }
  void SetVectorFree(uint8_t number, pc::FarAddress address) {
    machine.PokeWord(0, static_cast<uint16_t>(number * 4), pc::OffsetOf(address));
    machine.PokeWord(0, static_cast<uint16_t>(number * 4 + 2), pc::SegmentOf(address));
  }

  pc::FarAddress recorder_ = 0;
};

// The usual way into the graphics phases: a key at the introduction, "g" in
// the button test.  The sweep's loop runs from about 1.45 s on.
constexpr std::string_view IntroThenGo =
    "at 300 key space\n"
    "at 400 key g\n";

// A row of text: the text, then blanks up to the width.
inline std::string Padded(const std::string& text, size_t width = 80) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

constexpr emu::TimeNs Ms(uint64_t ms) { return ms * emu::NsPerMs; }

// What the timer reports for a tone request of f Hz: the clock over the
// divisor 1193180 div f.
inline uint32_t HeardHz(uint16_t f) { return 1193180u / (1193180u / f); }

}  // namespace trimscope_testing
