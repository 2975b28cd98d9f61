#include "host/window/window_frontend.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdlib>

#include "host/window/sdl_keys.h"
#include "host/window/speaker.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// A 60 Hz monitor: the window shows at most this often.
constexpr auto FrameInterval = std::chrono::microseconds(16667);
// Room left for the desktop's panels and the window frame.
constexpr int UsableMarginPercent = 90;
constexpr int ScanCodeCount = 128;

// What, beside the adapter's change count, decides whether the picture has
// changed: the cursor and the blink phase, which text modes show.
struct ScreenState {
  uint64_t changeCount = 0;
  int cursorRow = 0;
  int cursorColumn = 0;
  bool cursorVisible = false;
  uint8_t cursorStart = 0;
  uint8_t cursorEnd = 0;
  BlinkPhase phase;
  bool operator==(const ScreenState&) const = default;
};

ScreenState StateOf(const emu::Machine& machine) {
  const emu::Video& video = machine.Display();
  ScreenState state;
  state.changeCount = video.ChangeCount();
  if (video.Mode().graphics) return state;
  state.cursorRow = video.CursorRow();
  state.cursorColumn = video.CursorColumn();
  state.cursorVisible = video.CursorVisible();
  state.cursorStart = video.CursorStartLine();
  state.cursorEnd = video.CursorEndLine();
  state.phase = BlinkPhaseAt(machine.NowNs());
  return state;
}

class WindowFrontEnd final : public FrontEnd {
 public:
  WindowFrontEnd(SDL_Window* window, SDL_Renderer* renderer, std::unique_ptr<JoystickHub> joysticks,
                 std::unique_ptr<Speaker> speaker)
      : window_(window),
        renderer_(renderer),
        joysticks_(std::move(joysticks)),
        speaker_(std::move(speaker)) {}
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  ~WindowFrontEnd() override {
    speaker_.reset();
    joysticks_.reset();
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Sync(emu::Machine& machine) override {
    if (!shown_) Show(machine);
    HandleEvents(machine);
    joysticks_->Update(machine.Port());
    if (joysticks_->MouseDrivesA() && mouseMoved_) {
      mouseMoved_ = false;
      ApplyMouse(machine.Port());
    }
    if (speaker_) speaker_->Set(machine.Clock().SpeakerOn(), machine.Clock().SpeakerHz());
    const Clock::time_point now = Clock::now();
    if (now - lastPresentAt_ >= FrameInterval || needsRedraw_) Present(machine, now);
  }

  bool QuitRequested() const override { return quit_; }

  void Finish(emu::Machine& machine) override {
    if (speaker_) speaker_->Set(false, 0);
    for (int code = 0; code < ScanCodeCount; ++code) held_[code] = 0;
    if (!shown_) Show(machine);
    Present(machine, Clock::now());
  }

  WindowStats Stats() const { return stats_; }

 private:
  void Show(emu::Machine& machine) {
    shown_ = true;
    DrawFrame(machine.Display(), StateOf(machine).phase, frame_);
    SDL_Rect usable{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &usable);
    const Rect size = InitialWindowSize(frame_.width, usable.w * UsableMarginPercent / 100,
                                        usable.h * UsableMarginPercent / 100);
    SDL_SetWindowSize(window_, size.w, size.h);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(window_);
    needsRedraw_ = true;
  }

  void HandleEvents(emu::Machine& machine) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      switch (event.type) {
        case SDL_QUIT:
          quit_ = true;
          break;
        case SDL_WINDOWEVENT:
          HandleWindowEvent(event.window, machine);
          break;
        case SDL_KEYDOWN:
          if (const std::optional<uint8_t> code = PcScanCode(event.key.keysym.scancode)) {
            // A key held down repeats its make code, as the keyboard's
            // typematic does.
            ++held_[*code];
            machine.Keys().KeyDown(*code);
          }
          break;
        case SDL_KEYUP:
          if (const std::optional<uint8_t> code = PcScanCode(event.key.keysym.scancode)) {
            Release(machine, *code, event.key.repeat != 0);
          }
          break;
        case SDL_MOUSEMOTION:
          mouseX_ = event.motion.x;
          mouseY_ = event.motion.y;
          mouseMoved_ = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          const bool down = event.type == SDL_MOUSEBUTTONDOWN;
          if (event.button.button == SDL_BUTTON_LEFT) mouseLeft_ = down;
          if (event.button.button == SDL_BUTTON_RIGHT) mouseRight_ = down;
          mouseX_ = event.button.x;
          mouseY_ = event.button.y;
          mouseMoved_ = true;
          break;
        }
        default:
          break;
      }
    }
  }

  void HandleWindowEvent(const SDL_WindowEvent& event, emu::Machine& machine) {
    switch (event.event) {
      case SDL_WINDOWEVENT_CLOSE:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys released while another window has the focus would stay down.
        for (int code = 0; code < ScanCodeCount; ++code) {
          if (held_[code] > 0) {
            held_[code] = 1;
            Release(machine, static_cast<uint8_t>(code), false);
          }
        }
        mouseLeft_ = mouseRight_ = false;
        mouseMoved_ = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
        needsRedraw_ = true;
        break;
      default:
        break;
    }
  }

  void Release(emu::Machine& machine, uint8_t code, bool) {
    if (held_[code] == 0) return;
    // Two host keys make one PC key (both Ctrl keys): it goes up with the last.
    if (--held_[code] == 0) machine.Keys().KeyUp(code);
  }

  void ApplyMouse(emu::GamePort& port) {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    if (windowWidth <= 0 || windowHeight <= 0 || frame_.width <= 0) return;
    const Rect picture = DisplayRect(frame_.width, outputWidth, outputHeight);
    if (picture.w <= 0 || picture.h <= 0) return;
    const double x = static_cast<double>(mouseX_) * outputWidth / windowWidth;
    const double y = static_cast<double>(mouseY_) * outputHeight / windowHeight;
    ApplyMouseStick(port, (x - picture.x) / picture.w, (y - picture.y) / picture.h, mouseLeft_,
                    mouseRight_);
  }

  void Present(emu::Machine& machine, Clock::time_point now) {
    const ScreenState state = StateOf(machine);
    if (state == lastState_ && !needsRedraw_) return;
    lastState_ = state;
    lastPresentAt_ = now;
    DrawFrame(machine.Display(), state.phase, frame_);
    if (frame_ == shownFrame_ && !needsRedraw_) return;
    needsRedraw_ = false;
    if (texture_ == nullptr || frame_.width != shownFrame_.width ||
        frame_.height != shownFrame_.height) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, frame_.width, frame_.height);
      if (texture_ == nullptr) return;
    }
    shownFrame_ = frame_;
    SDL_UpdateTexture(texture_, nullptr, frame_.pixels.data(),
                      frame_.width * static_cast<int>(sizeof(uint32_t)));
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const Rect picture = DisplayRect(frame_.width, outputWidth, outputHeight);
    const SDL_Rect target{picture.x, picture.y, picture.w, picture.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    ++stats_.presents;
    stats_.lastChangeCount = state.changeCount;
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  std::unique_ptr<JoystickHub> joysticks_;
  std::unique_ptr<Speaker> speaker_;
  Frame frame_;
  Frame shownFrame_;
  ScreenState lastState_;
  Clock::time_point lastPresentAt_{};
  bool shown_ = false;
  bool needsRedraw_ = true;
  bool quit_ = false;
  std::array<int, ScanCodeCount> held_{};
  int mouseX_ = 0;
  int mouseY_ = 0;
  bool mouseLeft_ = false;
  bool mouseRight_ = false;
  bool mouseMoved_ = false;
  WindowStats stats_;
};

}  // namespace

bool DisplayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::unique_ptr<FrontEnd> OpenWindowFrontEnd(const FrontEndRequest& request,
                                             std::unique_ptr<JoystickHub> joysticks,
                                             std::string& error, std::string& warning) {
  if (!DisplayNamed()) {
    error = "no display for a window (DISPLAY and WAYLAND_DISPLAY are not set)";
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display for a window: ") + SDL_GetError();
    return nullptr;
  }
  const std::string title(request.programName);
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                       SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // No vsync: presenting must never hold up virtual time.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    error = std::string("cannot draw in a window: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_StopTextInput();
  std::unique_ptr<Speaker> speaker = Speaker::Open(warning);
  return std::make_unique<WindowFrontEnd>(window, renderer, std::move(joysticks),
                                          std::move(speaker));
}

WindowStats StatsOf(const FrontEnd& windowFrontEnd) {
  return dynamic_cast<const WindowFrontEnd&>(windowFrontEnd).Stats();
}

}  // namespace host
