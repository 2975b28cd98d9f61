// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/terminal_frontend.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "host/terminal/cell_view.h"
#include "host/terminal/input_decoder.h"
#include "host/terminal/screen_writer.h"
#include "host/terminal/tty.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// As a 60 Hz display: a terminal writes only the cells that changed.
constexpr auto DrawInterval = std::chrono::microseconds(16667);
// How long a lone ESC waits for the rest of an escape sequence.
constexpr auto EscapeWait = std::chrono::milliseconds(25);

// The text screen as plain lines, trailing blanks and blank rows dropped.
std::string FinalText(const emu::Video& video) {
  if (video.Mode().graphics) return {};
  std::string text;
  std::string pendingRows;
  for (std::string line : ScreenLines(video)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    pendingRows += line + "\n";
    if (!line.empty()) {
      text += pendingRows;
      pendingRows.clear();
    }
  }
  return text;
}

class Terminal final : public Platform {
 public:
  bool Start(std::string& error) {
    depth_ = DetectColourDepth();
    return tty_.TakeOver(error);
  }

  // The terminal draws blinking characters itself.
  Cadence DrawCadence() const override { return Cadence{DrawInterval, false}; }

  void TakeInput(HostInput& input) override {
    const Clock::time_point now = Clock::now();
    const std::string bytes = tty_.ReadAvailable();
    inputs_.clear();
    if (!bytes.empty()) {
      decoder_.Feed(bytes, inputs_);
      lastInputAt_ = now;
    } else if (decoder_.Pending() && now - lastInputAt_ >= EscapeWait) {
      decoder_.Flush(inputs_);
    }
    for (const TerminalInput& in : inputs_) {
      switch (in.kind) {
        case TerminalInput::Key:
          // A terminal reports keys, not their release.
          input.Type(in.key);
          break;
        case TerminalInput::Mouse:
          ReportPointer(input, in);
          break;
      }
    }
  }

  bool TakeRedrawRequest() override {
    const bool resized = tty_.Resized();
    if (resized) wholeAgain_ = true;
    return resized || std::exchange(lineChanged_, false);
  }

  void ShowHostLine(const std::string& line) override {
    hostLine_ = line;
    lineChanged_ = true;
  }

  void Look(int direction) override {
    follow_.Look(direction);
    lineChanged_ = true;
  }

  // Wakes when bytes come, or when a signal (a resize) interrupts.
  bool WaitForInput(std::chrono::nanoseconds timeout) override {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const auto seconds = std::chrono::floor<std::chrono::seconds>(timeout);
    const timespec wait{static_cast<time_t>(seconds.count()),
                        static_cast<long>((timeout - seconds).count())};
    return ::ppoll(&input, 1, &wait, nullptr) != 0;
  }

  Clock::time_point PendingInputAt() const override {
    return decoder_.Pending() ? lastInputAt_ + EscapeWait : Clock::time_point::max();
  }

  void Draw(const emu::Video& video, BlinkPhase, bool, bool) override {
    // Only a resize loses what the terminal shows; the host's line and the
    // rows shown change only the cells that differ.
    if (std::exchange(wholeAgain_, false)) shown_ = TermView{};
    BuildView(video, tty_.Size(), hostLine_, follow_, next_);
    const std::string update = UpdateSequence(shown_, next_, depth_);
    if (!update.empty()) tty_.Write(update);
    std::swap(shown_, next_);
  }

  void Finish(const emu::Video& video) override {
    tty_.Restore();
    // What the program left on its text screen stays readable, as it would
    // on the PC's monitor.
    const std::string text = FinalText(video);
    if (!text.empty()) {
      std::fputs(text.c_str(), stdout);
      std::fflush(stdout);
    }
  }

 private:
  // The mouse's cell as a fraction of the emulated screen; a row that shows
  // no row of the screen (the host's line) keeps the pointer's height.
  void ReportPointer(HostInput& input, const TerminalInput& mouse) {
    if (shown_.screenColumns <= 0 || shown_.screenRows <= 0) return;
    const int row = mouse.row - 1;
    if (row >= 0 && row < static_cast<int>(shown_.sourceRows.size()) &&
        shown_.sourceRows[row] >= 0) {
      pointerY_ = (shown_.sourceRows[row] + 0.5) / shown_.screenRows;
    }
    const double x = (mouse.column - 1 + 0.5) / shown_.screenColumns;
    input.Pointer(x, pointerY_, mouse.left, mouse.right);
  }

  Tty tty_;
  InputDecoder decoder_;
  std::vector<TerminalInput> inputs_;
  ColourDepth depth_ = ColourDepth::Sixteen;
  TermView shown_;
  TermView next_;
  ViewFollow follow_;
  std::string hostLine_;
  bool lineChanged_ = false;
  bool wholeAgain_ = false;
  double pointerY_ = 0.5;
  Clock::time_point lastInputAt_{};
};

}  // namespace

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) != 0; }

std::unique_ptr<Platform> OpenTerminal(std::string& error) {
  if (!StandardOutputIsTerminal()) {
    error = "standard output is not a terminal";
    return nullptr;
  }
  // The front end draws with escape sequences (the alternate screen,
  // colours, the mouse) that a terminal which says it is dumb, or says
  // nothing, cannot be trusted with.
  const char* kind = std::getenv("TERM");
  const std::string_view term = kind == nullptr ? "" : kind;
  if (term.empty() || term == "dumb") {
    error = std::string(kind == nullptr ? "TERM is not set"
                        : term.empty()  ? "TERM is empty"
                                        : "TERM is dumb") +
            ", so the terminal cannot show the PC's screen";
    return nullptr;
  }
  auto terminal = std::make_unique<Terminal>();
  if (!terminal->Start(error)) return nullptr;
  return terminal;
}

}  // namespace host
