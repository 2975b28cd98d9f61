#include "host/terminal/terminal_frontend.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "emu/video/font.h"
#include "host/frontend_picture.h"
#include "host/terminal/cell_view.h"
#include "host/terminal/input_decoder.h"
#include "host/terminal/screen_writer.h"
#include "host/terminal/tty.h"
#include "host/window/speaker.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// Terminals draw slower than windows: 30 pictures a second at most.
constexpr auto DrawInterval = std::chrono::milliseconds(33);
// How long a lone ESC waits for the rest of an escape sequence.
constexpr auto EscapeWait = std::chrono::milliseconds(25);

struct ScreenState {
  uint64_t changeCount = 0;
  uint8_t mode = 0;
  int cursorRow = 0;
  int cursorColumn = 0;
  bool cursorVisible = false;
  bool operator==(const ScreenState&) const = default;
};

ScreenState StateOf(const emu::Video& video) {
  return ScreenState{video.ChangeCount(), video.Mode().number, video.CursorRow(),
                     video.CursorColumn(), video.CursorVisible()};
}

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

class TerminalFrontEnd final : public FrontEnd {
 public:
  TerminalFrontEnd(std::unique_ptr<JoystickHub> joysticks, std::unique_ptr<Speaker> speaker)
      : joysticks_(std::move(joysticks)), speaker_(std::move(speaker)) {}

  bool Start(std::string& error) {
    depth_ = DetectColourDepth();
    return tty_.TakeOver(error);
  }

  void Sync(emu::Machine& machine) override {
    const Clock::time_point now = Clock::now();
    TakeInput(machine, now);
    joysticks_->Update(machine.Port());
    if (joysticks_->MouseDrivesA() && mouseMoved_) {
      mouseMoved_ = false;
      ApplyMouse(machine.Port());
    }
    if (speaker_) speaker_->Set(machine.Clock().SpeakerOn(), machine.Clock().SpeakerHz());
    if (tty_.Resized()) forceDraw_ = true;
    if (now - lastDrawAt_ >= DrawInterval || forceDraw_) Draw(machine.Display(), now);
  }

  bool QuitRequested() const override { return quit_; }

  void Finish(emu::Machine& machine) override {
    if (speaker_) speaker_->Set(false, 0);
    forceDraw_ = true;
    Draw(machine.Display(), Clock::now());
    tty_.Restore();
    // What the program left on its text screen stays readable, as it would
    // on the PC's monitor.
    const std::string text = FinalText(machine.Display());
    if (!text.empty()) {
      std::fputs(text.c_str(), stdout);
      std::fflush(stdout);
    }
  }

 private:
  void TakeInput(emu::Machine& machine, Clock::time_point now) {
    const std::string bytes = tty_.ReadAvailable();
    inputs_.clear();
    if (!bytes.empty()) {
      decoder_.Feed(bytes, inputs_);
      lastInputAt_ = now;
    } else if (decoder_.Pending() && now - lastInputAt_ >= EscapeWait) {
      decoder_.Flush(inputs_);
    }
    for (const TerminalInput& input : inputs_) {
      switch (input.kind) {
        case TerminalInput::HostQuit:
          quit_ = true;
          break;
        case TerminalInput::Key:
          Type(machine.Keys(), input.key);
          break;
        case TerminalInput::Mouse:
          mouseColumn_ = input.column;
          mouseRow_ = input.row;
          mouseLeft_ = input.left;
          mouseRight_ = input.right;
          mouseMoved_ = true;
          break;
      }
    }
  }

  // A terminal reports keys, not their release: each is pressed and
  // released at once, with its modifiers held around it.
  static void Type(emu::Keyboard& keys, const KeyCombo& combo) {
    if (combo.key == 0) return;
    for (uint8_t modifier : combo.modifiers) keys.KeyDown(modifier);
    keys.KeyDown(combo.key);
    keys.KeyUp(combo.key);
    for (auto it = combo.modifiers.rbegin(); it != combo.modifiers.rend(); ++it) keys.KeyUp(*it);
  }

  void ApplyMouse(emu::GamePort& port) {
    if (shown_.screenColumns <= 0 || shown_.screenRows <= 0) return;
    const double x = (mouseColumn_ - 1 - shown_.screenLeft + 0.5) / shown_.screenColumns;
    const double y = (mouseRow_ - 1 - shown_.screenTop + 0.5) / shown_.screenRows;
    ApplyMouseStick(port, x, y, mouseLeft_, mouseRight_);
  }

  void Draw(const emu::Video& video, Clock::time_point now) {
    const ScreenState state = StateOf(video);
    if (state == lastState_ && !forceDraw_) return;
    lastDrawAt_ = now;
    const bool sameMode = state.mode == lastState_.mode;
    lastState_ = state;
    if (!forceDraw_ && sameMode && lastPicture_.SameAs(video)) return;
    lastPicture_.Take(video);
    if (forceDraw_) shown_ = TermView{};
    forceDraw_ = false;
    BuildView(video, tty_.Size(), next_);
    const std::string update = UpdateSequence(shown_, next_, depth_);
    if (!update.empty()) tty_.Write(update);
    std::swap(shown_, next_);
  }

  Tty tty_;
  InputDecoder decoder_;
  std::vector<TerminalInput> inputs_;
  ColourDepth depth_ = ColourDepth::Sixteen;
  TermView shown_;
  TermView next_;
  ScreenState lastState_;
  GraphicsPicture lastPicture_;
  Clock::time_point lastDrawAt_{};
  Clock::time_point lastInputAt_{};
  bool forceDraw_ = true;
  bool quit_ = false;
  std::unique_ptr<JoystickHub> joysticks_;
  std::unique_ptr<Speaker> speaker_;
  int mouseColumn_ = 0;
  int mouseRow_ = 0;
  bool mouseLeft_ = false;
  bool mouseRight_ = false;
  bool mouseMoved_ = false;
};

}  // namespace

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) != 0; }

std::unique_ptr<FrontEnd> OpenTerminalFrontEnd(const FrontEndRequest&,
                                               std::unique_ptr<JoystickHub> joysticks,
                                               std::string& error, std::string& warning) {
  if (!StandardOutputIsTerminal()) {
    error = "standard output is not a terminal";
    return nullptr;
  }
  std::unique_ptr<Speaker> speaker = Speaker::Open(warning);
  auto frontEnd = std::make_unique<TerminalFrontEnd>(std::move(joysticks), std::move(speaker));
  if (!frontEnd->Start(error)) return nullptr;
  return frontEnd;
}

}  // namespace host
