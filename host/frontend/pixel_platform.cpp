// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/frontend/pixel_screen.h"

namespace host {

namespace {

// Turns the emulated screen into frames and passes a frame on only when it differs from the last
// one shown or a full redraw is asked for. base_ keeps the screen from the last change, frame_ is
// composed from it with the blinking parts, and shown_ is the copy that the next Draw compares
// against. Input, waiting and full screen go straight to the PixelScreen.
class PixelPlatform final : public Platform {
 public:
  explicit PixelPlatform(std::unique_ptr<PixelScreen> screen) : screen_(std::move(screen)) {}

  Cadence DrawCadence() const override { return Cadence{screen_->FrameInterval(), true}; }
  void TakeInput(HostInput& input) override { screen_->TakeInput(input); }
  bool TakeRedrawRequest() override { return screen_->TakeRedrawRequest(); }
  void ShowHostLine(const std::string& line) override {
    screen_->ShowHostLine(line);
    // This frame ends with the call, so a screen that needs the picture later has to copy it.
    Frame drawn;
    DrawHostLine(line, drawn);
    screen_->ShowHostLinePicture(drawn);
  }
  bool CanFillScreen() const override { return screen_->CanFillScreen(); }
  void ToggleFullScreen() override { screen_->ToggleFullScreen(); }
  bool WaitForInput(std::chrono::nanoseconds timeout) override {
    return screen_->WaitForInput(timeout);
  }

  void Draw(const emu::Video& video, BlinkPhase phase, bool changed, bool again) override {
    // Blinking alone does not draw the screen again.
    if (changed) DrawScreen(video, base_);
    // Graphics modes have no cursor and no blinking: the screen is the frame.
    const bool blinking = !video.Mode().graphics;
    // base_ is the source here and frame_ the result, so a new phase can be drawn without
    // redrawing the screen.
    if (blinking) DrawBlinking(video, phase, base_, frame_);
    const Frame& next = blinking ? frame_ : base_;
    if (next == shown_ && !again) return;
    shown_ = next;
    screen_->Show(shown_);
  }

 private:
  std::unique_ptr<PixelScreen> screen_;
  Frame base_;
  Frame frame_;
  Frame shown_;
};

}  // namespace

std::unique_ptr<Platform> MakePixelPlatform(std::unique_ptr<PixelScreen> screen) {
  return std::make_unique<PixelPlatform>(std::move(screen));
}

}  // namespace host
