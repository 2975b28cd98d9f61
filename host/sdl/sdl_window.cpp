// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "host/frontend/geometry.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/x11_wait.h"

namespace host {

namespace {

// A 60 Hz monitor: the window shows at most this often.
constexpr auto FrameInterval = std::chrono::microseconds(16667);
// Quiet waits on X11 between two of SDL's pumps: a quarter of a second.
constexpr int QuietWaitsPerPump = 15;
// Room left for the desktop's panels and the window frame.
constexpr int UsableMarginPercent = 90;

class SdlWindow final : public PixelScreen {
 public:
  SdlWindow(SDL_Window* window, SDL_Renderer* renderer, std::string programName)
      : window_(window),
        renderer_(renderer),
        programName_(std::move(programName)),
        x11_(X11Wait::For(window, programName_)) {}
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  ~SdlWindow() override {
    // A lost display takes no more calls, not even these.
    if (x11_ && x11_->Lost()) return;
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (lineTexture_ != nullptr) SDL_DestroyTexture(lineTexture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    if (x11_) x11_->Sync();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  std::chrono::nanoseconds FrameInterval() const override { return host::FrameInterval; }

  void TakeInput(HostInput& input) override {
    // A window another client destroyed is closed; a lost display has no
    // more input (the run is being stopped).
    if (x11_ && !x11_->Usable()) {
      if (x11_->Destroyed()) input.Quit();
      return;
    }
    // A wait that ran out found no events: asking the display again at once
    // would cost a round of its socket for nothing.
    if (std::exchange(quietSinceWait_, false)) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      switch (event.type) {
        case SDL_QUIT:
          input.Quit();
          break;
        case SDL_WINDOWEVENT:
          HandleWindowEvent(event.window, input);
          break;
        case SDL_KEYDOWN:
          if (const std::optional<uint8_t> code =
                  PcScanCode(event.key.keysym.scancode, event.key.keysym.sym)) {
            if (event.key.repeat != 0) {
              input.KeyRepeat(*code);
            } else {
              input.KeyDown(*code);
            }
          }
          break;
        case SDL_KEYUP:
          if (const std::optional<uint8_t> code =
                  PcScanCode(event.key.keysym.scancode, event.key.keysym.sym)) {
            input.KeyUp(*code);
          }
          break;
        case SDL_MOUSEMOTION:
          mouseX_ = event.motion.x;
          mouseY_ = event.motion.y;
          ReportPointer(input);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          const bool down = event.type == SDL_MOUSEBUTTONDOWN;
          if (event.button.button == SDL_BUTTON_LEFT) mouseLeft_ = down;
          if (event.button.button == SDL_BUTTON_RIGHT) mouseRight_ = down;
          mouseX_ = event.button.x;
          mouseY_ = event.button.y;
          ReportPointer(input);
          break;
        }
        default:
          break;
      }
    }
  }

  // Wakes with the window's events, not the joysticks': those are read at
  // each step (SDL would otherwise poll for them every millisecond).
  bool WaitForInput(std::chrono::nanoseconds timeout) override {
    if (x11_) {
      const bool events = x11_->Wait(timeout, std::exchange(sentSinceWait_, false));
      // SDL's pump also keeps its own state and the desktop's screensaver:
      // a quiet window still has it now and then.
      quietSinceWait_ = !events && ++quietWaits_ % QuietWaitsPerPump != 0;
      return events;
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    const bool events =
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<int64_t>(ms, 1))) == 1;
    quietSinceWait_ = !events;
    return events;
  }

  bool TakeRedrawRequest() override {
    const bool requested = redraw_;
    redraw_ = false;
    return requested;
  }

  // The line goes under the picture, and into the title for a window
  // manager's title bar and task list.
  void ShowHostLine(const std::string& line) override {
    if (x11_ && !x11_->Usable()) return;
    SDL_SetWindowTitle(window_, (programName_ + " - " + line).c_str());
    sentSinceWait_ = true;
  }

  void ShowHostLinePicture(const Frame& text) override {
    if (x11_ && !x11_->Usable()) return;
    if (lineTexture_ != nullptr) SDL_DestroyTexture(lineTexture_);
    lineTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     text.width, text.height);
    if (lineTexture_ == nullptr) return;
    // A line wider than the window is shown whole, scaled down smoothly.
    SDL_SetTextureScaleMode(lineTexture_, SDL_ScaleModeLinear);
    SDL_UpdateTexture(lineTexture_, nullptr, text.pixels.data(),
                      text.width * static_cast<int>(sizeof(uint32_t)));
    lineWidth_ = text.width;
    if (texture_ != nullptr) Present();
  }

  bool CanFillScreen() const override { return true; }

  void ToggleFullScreen() override {
    if (x11_ && !x11_->Usable()) return;
    fullScreen_ = !fullScreen_;
    if (fullScreen_) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Without a window manager nothing gives the window its size back.
    if (!fullScreen_) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    redraw_ = true;
    sentSinceWait_ = true;
  }

  void Show(const Frame& frame) override {
    if (x11_ && !x11_->Usable()) return;
    if (!shown_) ShowWindow(frame.width, frame.height);
    if (texture_ == nullptr || frame.width != width_ || frame.height != height_) {
      if (texture_ != nullptr && !fullScreen_ && !FitsWhole(frame.width, frame.height)) {
        // A mode of more pixels than the window shows at one each (a text
        // mode after a graphics one): the window grows to its size.
        ShowWindow(frame.width, frame.height);
      }
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   frame.width, frame.height);
      if (texture_ == nullptr) return;
      // The pixels are opaque: copying them needs no blending.
      SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
      width_ = frame.width;
      height_ = frame.height;
    }
    SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(),
                      frame.width * static_cast<int>(sizeof(uint32_t)));
    Present();
  }

 private:
  // Output pixels to a window pixel: more than 1 on a high-density display.
  int Density() const {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    return windowWidth > 0 ? std::max(1, outputWidth / windowWidth) : 1;
  }

  // Whether the window shows a picture of this size at whole factors.
  bool FitsWhole(int nativeWidth, int nativeHeight) const {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    return outputWidth >= nativeWidth && outputHeight - HostLineHeight * Density() >= nativeHeight;
  }

  WindowLayout Layout(int outputWidth, int outputHeight) const {
    return LayoutWindow(width_, height_, outputWidth, outputHeight, HostLineHeight * Density());
  }

  // The picture, and the host's line under it, on a black ground.
  void Present() {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const WindowLayout layout = Layout(outputWidth, outputHeight);
    const SDL_Rect target{layout.picture.x, layout.picture.y, layout.picture.w, layout.picture.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    if (lineTexture_ != nullptr) {
      const SDL_Rect strip{layout.line.x, layout.line.y, layout.line.w, layout.line.h};
      SDL_SetRenderDrawColor(renderer_, (HostLinePaper >> 16) & 0xFF, (HostLinePaper >> 8) & 0xFF,
                             HostLinePaper & 0xFF, 255);
      SDL_RenderFillRect(renderer_, &strip);
      const int density = Density();
      const Rect line = HostLineRect(layout, lineWidth_ * density, density);
      const SDL_Rect lineTarget{line.x, line.y, line.w, line.h};
      SDL_RenderCopy(renderer_, lineTexture_, nullptr, &lineTarget);
    }
    SDL_RenderPresent(renderer_);
    sentSinceWait_ = true;
  }

  void ShowWindow(int nativeWidth, int nativeHeight) {
    shown_ = true;
    SDL_Rect usable{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &usable);
    const Rect size =
        InitialWindowSize(nativeWidth, nativeHeight, usable.w * UsableMarginPercent / 100,
                          usable.h * UsableMarginPercent / 100, HostLineHeight);
    SDL_SetWindowSize(window_, size.w, size.h);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(window_);
  }

  void HandleWindowEvent(const SDL_WindowEvent& event, HostInput& input) {
    switch (event.event) {
      case SDL_WINDOWEVENT_CLOSE:
        input.Quit();
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys released while another window has the focus would stay down.
        input.ReleaseKeys();
        mouseLeft_ = mouseRight_ = false;
        ReportPointer(input);
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
        redraw_ = true;
        break;
      default:
        break;
    }
  }

  // The mouse as a fraction of the picture, which the window may show
  // scaled and with borders.
  void ReportPointer(HostInput& input) {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    if (windowWidth <= 0 || windowHeight <= 0 || width_ <= 0) return;
    const Rect picture = Layout(outputWidth, outputHeight).picture;
    if (picture.w <= 0 || picture.h <= 0) return;
    const double x = static_cast<double>(mouseX_) * outputWidth / windowWidth;
    const double y = static_cast<double>(mouseY_) * outputHeight / windowHeight;
    input.Pointer((x - picture.x) / picture.w, (y - picture.y) / picture.h, mouseLeft_,
                  mouseRight_);
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  std::string programName_;
  std::unique_ptr<X11Wait> x11_;  // null on other displays
  int quietWaits_ = 0;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;  // of the picture shown
  int height_ = 0;
  SDL_Texture* lineTexture_ = nullptr;  // the host's line
  int lineWidth_ = 0;
  bool fullScreen_ = false;
  int windowedWidth_ = 0;  // before it filled the screen
  int windowedHeight_ = 0;
  bool shown_ = false;
  bool redraw_ = false;
  bool quietSinceWait_ = false;
  bool sentSinceWait_ = true;
  int mouseX_ = 0;
  int mouseY_ = 0;
  bool mouseLeft_ = false;
  bool mouseRight_ = false;
};

// Whether GL can only be Mesa's software rasteriser: no render node of a GPU,
// or the environment asks for software GL.  SDL's GL renderer then costs a
// hundred megabytes and a thread per core for what its own software renderer
// draws in a few.
bool OnlySoftwareGl() {
  const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (software != nullptr && *software != '\0' && std::string_view(software) != "0") return true;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<PixelScreen> OpenSdlWindow(const std::string& programName, std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Only the display the environment names will do: SDL would otherwise
  // fall back to drivers that show nothing (offscreen, the console).
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool x11Named = x11 != nullptr && *x11 != '\0';
  const bool waylandNamed = wayland != nullptr && *wayland != '\0';
  if (!x11Named && !waylandNamed) {
    error = "no display for a window (DISPLAY and WAYLAND_DISPLAY are not set)";
    return nullptr;
  }
  if (x11Named != waylandNamed) SDL_SetHint(SDL_HINT_VIDEODRIVER, x11Named ? "x11" : "wayland");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display for a window: ") +
            (x11Named ? "cannot open DISPLAY " + std::string(x11) : std::string(SDL_GetError()));
    return nullptr;
  }
  const bool softwareOnly = OnlySoftwareGl();
  if (softwareOnly) {
    // Not GL behind the window's surface either.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }
  SDL_Window* window =
      SDL_CreateWindow(programName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640,
                       480, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // No vsync: presenting must never hold up virtual time.
  SDL_Renderer* renderer = softwareOnly ? nullptr : SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    error = std::string("cannot draw in a window: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_StopTextInput();
  return std::make_unique<SdlWindow>(window, renderer, programName);
}

}  // namespace host
