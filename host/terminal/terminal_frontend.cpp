#include "host/terminal/terminal_frontend.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "host/terminal/cell_view.h"
#include "host/terminal/input_decoder.h"
#include "host/terminal/screen_writer.h"
#include "host/terminal/tty.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// Terminals draw slower than windows: 30 pictures a second at most.
constexpr auto DrawInterval = std::chrono::milliseconds(33);
// How long a lone ESC waits for the rest of an escape sequence.
constexpr auto EscapeWait = std::chrono::milliseconds(25);

// The text screen as plain lines, trailing blanks and blank rows dropped.
std::string FinalText(const emu::Video& video) {
  const emu::VideoMode& mode = video.Mode();
  if (mode.graphics) return {};
  TermView view;
  BuildView(video, TerminalSize{mode.columns, mode.rows}, view);
  std::string text;
  std::string pendingRows;
  for (int row = 0; row < view.rows; ++row) {
    std::string line = ViewRowText(view, row);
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
        case TerminalInput::HostQuit:
          input.Quit();
          break;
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

  bool TakeRedrawRequest() override { return tty_.Resized(); }

  void Draw(const emu::Video& video, BlinkPhase, bool, bool again) override {
    if (again) shown_ = TermView{};
    BuildView(video, tty_.Size(), next_);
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
  // The mouse's cell as a fraction of the emulated screen where it is shown.
  void ReportPointer(HostInput& input, const TerminalInput& mouse) const {
    if (shown_.screenColumns <= 0 || shown_.screenRows <= 0) return;
    const double x = (mouse.column - 1 - shown_.screenLeft + 0.5) / shown_.screenColumns;
    const double y = (mouse.row - 1 - shown_.screenTop + 0.5) / shown_.screenRows;
    input.Pointer(x, y, mouse.left, mouse.right);
  }

  Tty tty_;
  InputDecoder decoder_;
  std::vector<TerminalInput> inputs_;
  ColourDepth depth_ = ColourDepth::Sixteen;
  TermView shown_;
  TermView next_;
  Clock::time_point lastInputAt_{};
};

}  // namespace

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) != 0; }

std::unique_ptr<Platform> OpenTerminal(std::string& error) {
  if (!StandardOutputIsTerminal()) {
    error = "standard output is not a terminal";
    return nullptr;
  }
  auto terminal = std::make_unique<Terminal>();
  if (!terminal->Start(error)) return nullptr;
  return terminal;
}

}  // namespace host
