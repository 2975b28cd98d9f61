// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/window_probe.h"

#include <SDL.h>

#include "host/frontend/core.h"
#include "host/frontend/pixel_screen.h"
#include "host/sdl/sdl_loader.h"

namespace harness {

// These helpers stand beside the host and use its names throughout.
using namespace host;

namespace {

// Opens an SDL window front end whose pictures are counted, and reads the window's pixels back.
// OpenCountedWindow loads SDL, opens the sticks and the window, and wraps the window's screen in a
// decorator that forwards each call and adds to the count in Show. ReadWindowPixels needs nothing
// from that front end: it looks the window up by SDL's own ids, so it relies on the process having
// one window open.
class CountingScreen final : public PixelScreen {
 public:
  CountingScreen(std::unique_ptr<PixelScreen> screen, PictureCount& count)
      : screen_(std::move(screen)), count_(count) {}

  std::chrono::nanoseconds FrameInterval() const override { return screen_->FrameInterval(); }
  void TakeInput(HostInput& input) override { screen_->TakeInput(input); }
  bool TakeRedrawRequest() override { return screen_->TakeRedrawRequest(); }
  void ShowHostLine(const std::string& line) override { screen_->ShowHostLine(line); }
  void ShowHostLinePicture(const Frame& drawn) override { screen_->ShowHostLinePicture(drawn); }
  bool CanFillScreen() const override { return screen_->CanFillScreen(); }
  void ToggleFullScreen() override { screen_->ToggleFullScreen(); }
  bool WaitForInput(std::chrono::nanoseconds timeout) override {
    return screen_->WaitForInput(timeout);
  }
  void Show(const Frame& frame) override {
    screen_->Show(frame);
    // Counted after the inner screen returns, so whoever sees the number rise knows that Show has
    // finished. Pictures that go through ShowHostLinePicture are not counted.
    ++count_.shown;
  }

 private:
  std::unique_ptr<PixelScreen> screen_;
  PictureCount& count_;
};

// SDL numbers windows from 1; a test process opens a handful at most.
constexpr Uint32 WindowIdsLookedAt = 64;

// Takes the living window with the lowest id. The search goes past 1 because a window opened after
// others were closed can have a higher id.
SDL_Window* TheWindow() {
  for (Uint32 id = 1; id <= WindowIdsLookedAt; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<FrontEnd> OpenCountedWindow(const std::string& programName,
                                            const JoystickChoice& sticks, PictureCount& count,
                                            std::string& error) {
  // Each of the three steps puts its reason in error and returns nullptr; what was opened before
  // is released by its unique_ptr.
  const SdlLibrary* sdl = LoadSdl(error);
  if (sdl == nullptr) return nullptr;
  std::unique_ptr<HostSticks> hostSticks = sdl->openSticks(sticks, error);
  if (!hostSticks) return nullptr;
  std::unique_ptr<PixelScreen> window = sdl->openWindow(programName, error);
  if (!window) return nullptr;
  // The speaker keeps what it warns of; nobody here reads it.
  static std::string soundWarnings;
  // Sound has no such early return: its messages go to soundWarnings and leave error alone.
  return MakeFrontEnd(MakePixelPlatform(std::make_unique<CountingScreen>(std::move(window), count)),
                      std::make_unique<StickDriver>(std::move(hostSticks), sticks.centredB),
                      sdl->openSound(soundWarnings));
}

bool ReadWindowPixels(Frame& pixels) {
  SDL_Window* window = TheWindow();
  SDL_Renderer* renderer = window != nullptr ? SDL_GetRenderer(window) : nullptr;
  if (renderer == nullptr) return false;
  int width = 0;
  int height = 0;
  // The renderer's output size is in pixels and can be larger than the window's own size on a
  // high-density display. Until this succeeds, the caller's frame is left as it was.
  if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return false;
  pixels.width = width;
  pixels.height = height;
  pixels.pixels.assign(static_cast<size_t>(width) * height, 0);
  // The last argument is the length of a row in bytes: a width of 640 gives 2560, matching the one
  // uint32_t per pixel allotted above.
  return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.pixels.data(),
                              width * static_cast<int>(sizeof(uint32_t))) == 0;
}

}  // namespace harness
