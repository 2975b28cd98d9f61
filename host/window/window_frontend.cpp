/*
 * Shows an emulated machine's screen in an SDL window and feeds the host's keys, mouse and
 * joysticks back to it. OpenWindowFrontEnd builds a hidden window, and each Sync then takes input
 * first, sets the sticks and the speaker, and looks at the screen last. Present goes through
 * stages that can each end the work early: compare the state, draw the base picture, add cursor
 * and blinking, compare the pixels, then upload and show. One flag, needsRedraw_, overrides those
 * comparisons when the window itself needs painting. The frame last shown also serves the scaling
 * of the picture and the mapping of the mouse onto it.
 */
#include "host/window/window_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "host/window/sdl_keys.h"
#include "host/window/speaker.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// A 60 Hz monitor: the window shows at most this often.
constexpr auto FrameInterval = std::chrono::microseconds(16667);
// Room left for the desktop's panels and the window frame.
constexpr int UsableMarginPercent = 90;
// Make codes of set 1 fit in seven bits, 0 to 127. The held-key table is indexed by code directly,
// so a code from PcScanCode must stay below this.
constexpr int ScanCodeCount = 128;

// What, beside the adapter's change count, decides whether the picture has
// changed: the cursor and the blink phase, which text modes show.
struct ScreenState {
  uint64_t changeCount = 0;
  uint8_t mode = 0;
  int cursorRow = 0;
  int cursorColumn = 0;
  bool cursorVisible = false;
  uint8_t cursorStart = 0;
  uint8_t cursorEnd = 0;
  BlinkPhase phase;
  bool operator==(const ScreenState&) const = default;
};

// Graphics modes return early and leave the cursor and blink fields at their defaults. Two looks
// at an unchanged graphics screen therefore compare equal whatever the blink phase is, and Present
// stops at its first test.
ScreenState StateOf(const emu::Machine& machine) {
  const emu::Video& video = machine.Display();
  ScreenState state;
  state.changeCount = video.ChangeCount();
  state.mode = video.Mode().number;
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
  // Takes ownership of all four. The joystick hub must not be null, since Sync calls it without a
  // test; a null speaker is allowed and means no sound.
  WindowFrontEnd(SDL_Window* window, SDL_Renderer* renderer, std::unique_ptr<JoystickHub> joysticks,
                 std::unique_ptr<Speaker> speaker)
      : window_(window),
        renderer_(renderer),
        joysticks_(std::move(joysticks)),
        speaker_(std::move(speaker)) {}
  // The raw SDL pointers are destroyed by this object, so a copy would destroy them twice.
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  // The order matters: the texture belongs to the renderer and the renderer draws into the window,
  // so they go in that order, and SDL video ends last. That last call pairs with the
  // SDL_InitSubSystem in OpenWindowFrontEnd.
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
    // The flag is cleared only while the mouse drives the stick. A movement made before that stays
    // pending and is applied once the mouse takes over.
    if (joysticks_->MouseDrivesA() && mouseMoved_) {
      mouseMoved_ = false;
      ApplyMouse(machine.Port());
    }
    if (speaker_) speaker_->Set(machine.Clock().SpeakerOn(), machine.Clock().SpeakerHz());
    // The screen is looked at no more often than a monitor would show it.
    const Clock::time_point now = Clock::now();
    // With a Sync every millisecond of host time, about every 17th call looks at the screen. A
    // pending redraw does not wait for the interval.
    if (now - lastLookAt_ >= FrameInterval || needsRedraw_) {
      lastLookAt_ = now;
      Present(machine, now);
    }
    if (!captures_.empty()) TakeCaptures(machine);
  }

  // Test hook: TRIMSCOPE_WINDOW_CAPTURE="DIR:MS,MS,..." saves the window's
  // pixels as DIR/window-MS.ppm at the first look at or after each virtual
  // millisecond MS.
  void ReadCaptureRequest() {
    const char* request = std::getenv("TRIMSCOPE_WINDOW_CAPTURE");
    if (request == nullptr) return;
    const std::string text(request);
    // The last colon divides folder from times, so the folder may hold colons itself:
    // "a:b:100,250" gives folder "a:b" and the times 100 and 250.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) return;
    captureFolder_ = text.substr(0, colon);
    std::istringstream times(text.substr(colon + 1));
    for (std::string ms; std::getline(times, ms, ',');) {
      if (!ms.empty()) captures_.push_back(std::strtoll(ms.c_str(), nullptr, 10));
    }
    // Descending order puts the earliest time at the back, where TakeCaptures can test it and pop
    // it cheaply.
    std::sort(captures_.begin(), captures_.end(), std::greater<>());
  }

  bool QuitRequested() const override { return quit_; }

  // Shows the final screen. The last Sync may have skipped its look because the frame interval had
  // not passed, so Present is called here without that test. Show covers a run that ends before
  // any Sync.
  void Finish(emu::Machine& machine) override {
    if (speaker_) speaker_->Set(false, 0);
    for (int code = 0; code < ScanCodeCount; ++code) held_[code] = 0;
    if (!shown_) Show(machine);
    Present(machine, Clock::now());
  }

  WindowStats Stats() const { return stats_; }

  bool Capture(emu::Machine& machine, Frame& out) {
    // What the window shows at this moment, not at the last look.
    needsRedraw_ = true;
    Present(machine, Clock::now());
    if (texture_ == nullptr) return false;
    // SDL leaves the back buffer undefined after a present, so the frame is drawn again before its
    // pixels are read, and presented only afterwards.
    Render();
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * height, 0);
    const bool read =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.pixels.data(),
                             width * static_cast<int>(sizeof(uint32_t))) == 0;
    SDL_RenderPresent(renderer_);
    return read;
  }

 private:
  // Sizes the window from the mode the machine is in now. The frame is drawn here only for its
  // width; the picture itself reaches the window through Present, which the redraw flag forces.
  void Show(emu::Machine& machine) {
    shown_ = true;
    DrawFrame(machine.Display(), StateOf(machine).phase, frame_);
    // Starting values for when SDL cannot tell the usable area: 90 percent of them allows 576 by
    // 432.
    SDL_Rect usable{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &usable);
    const Rect size = InitialWindowSize(frame_.width, usable.w * UsableMarginPercent / 100,
                                        usable.h * UsableMarginPercent / 100);
    SDL_SetWindowSize(window_, size.w, size.h);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(window_);
    needsRedraw_ = true;
  }

  // Empties SDL's queue on each call. Mouse events only record the latest position and buttons, so
  // many movements between two Syncs cost one update of the stick.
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
          if (const std::optional<uint8_t> code =
                  PcScanCode(event.key.keysym.scancode, event.key.keysym.sym)) {
            // A key held down repeats its make code, as the keyboard's
            // typematic does.
            ++held_[*code];
            machine.Keys().KeyDown(*code);
          }
          break;
        case SDL_KEYUP:
          if (const std::optional<uint8_t> code =
                  PcScanCode(event.key.keysym.scancode, event.key.keysym.sym)) {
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
            // Release sends the key up only when the count falls to zero. Setting it to one first
            // makes a single call enough: a count of 3 becomes 1, then 0.
            held_[code] = 1;
            Release(machine, static_cast<uint8_t>(code), false);
          }
        }
        mouseLeft_ = mouseRight_ = false;
        // Marks the mouse as moved so that the released buttons reach the game port in this same
        // Sync, even though the pointer stayed where it was.
        mouseMoved_ = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
        // The machine's screen has not changed in these cases, so without the flag Present would
        // return at its comparisons and leave the window unpainted or scaled for its old size.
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

  // Turns the mouse position into fractions of the shown picture, not of the window. Does nothing
  // until a frame has been shown, since the picture's place is unknown before that.
  void ApplyMouse(emu::GamePort& port) {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    if (windowWidth <= 0 || windowHeight <= 0 || shownFrame_.width <= 0) return;
    const Rect picture = DisplayRect(shownFrame_.width, outputWidth, outputHeight);
    if (picture.w <= 0 || picture.h <= 0) return;
    // Mouse events are in window units, the picture in output pixels, and the two differ on
    // high-density displays. With a window 800 wide, an output of 1600 and a picture 1280 wide at
    // 160, a mouse at 300 becomes 600, then (600 - 160) / 1280 = 0.34375. Outside the picture the
    // fraction falls below 0 or above 1.
    const double x = static_cast<double>(mouseX_) * outputWidth / windowWidth;
    const double y = static_cast<double>(mouseY_) * outputHeight / windowHeight;
    ApplyMouseStick(port, (x - picture.x) / picture.w, (y - picture.y) / picture.h, mouseLeft_,
                    mouseRight_);
  }

  // Brings the window up to date, doing as little as the change calls for. The time passed in is
  // only recorded in the statistics; limiting the rate is left to Sync.
  void Present(emu::Machine& machine, Clock::time_point now) {
    const ScreenState state = StateOf(machine);
    if (state == lastState_ && !needsRedraw_) return;
    const emu::Video& video = machine.Display();
    // Blinking alone does not draw the screen again, nor does a program
    // that writes again what its graphics screen already shows.
    if (!baseValid_ || state.changeCount != lastState_.changeCount ||
        state.mode != lastState_.mode) {
      if (baseValid_ && !needsRedraw_ && state.mode == lastState_.mode &&
          lastPicture_.SameAs(video)) {
        // The new change count is remembered although nothing is drawn. If the count went from 41
        // to 42 with the same picture, the next look sees 42 again and stops at the first test
        // instead of comparing pictures.
        lastState_ = state;
        return;
      }
      DrawScreen(video, base_);
      lastPicture_.Take(video);
      baseValid_ = true;
    }
    lastState_ = state;
    // Graphics modes have no cursor and no blinking: the screen is the frame.
    const bool blinking = !video.Mode().graphics;
    // The base picture is kept free of cursor and blinking, so each new phase can be composed from
    // it without drawing the whole screen again.
    if (blinking) DrawBlinking(video, state.phase, base_, frame_);
    Frame& next = blinking ? frame_ : base_;
    // A new blink phase often changes no pixel, for instance with no cursor and no blinking text
    // on the screen. Comparing the finished frames spares the upload and the present.
    if (next == shownFrame_ && !needsRedraw_) return;
    needsRedraw_ = false;
    // A streaming texture has a fixed size, so a frame of another size needs a new one.
    if (texture_ == nullptr || next.width != shownFrame_.width ||
        next.height != shownFrame_.height) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   next.width, next.height);
      if (texture_ == nullptr) return;
      // The pixels are opaque: copying them needs no blending.
      SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    }
    // Copied before the upload because Render and ApplyMouse place the picture by this frame's
    // width, and the next Present compares against it.
    shownFrame_ = next;
    SDL_UpdateTexture(texture_, nullptr, shownFrame_.pixels.data(),
                      shownFrame_.width * static_cast<int>(sizeof(uint32_t)));
    Render();
    SDL_RenderPresent(renderer_);
    ++stats_.presents;
    stats_.lastChangeCount = state.changeCount;
    stats_.lastPresentAt = now;
  }

  // Serves every time that is due, earliest first. With 100 and 250 pending and the machine at 260
  // ms, both files are written in one call and show the same screen.
  void TakeCaptures(emu::Machine& machine) {
    while (!captures_.empty() && machine.NowNs() >= captures_.back() * emu::NsPerMs) {
      const long long ms = captures_.back();
      // Removed before the capture is tried, so a failed one is skipped and the loop still ends.
      captures_.pop_back();
      Frame pixels;
      if (!Capture(machine, pixels)) continue;
      std::ofstream out(captureFolder_ + "/window-" + std::to_string(ms) + ".ppm",
                        std::ios::binary);
      out << "P6\n" << pixels.width << " " << pixels.height << "\n255\n";
      for (const uint32_t pixel : pixels.pixels) {
        // The format wants red, green, blue in that order; the top byte of the ARGB pixel is
        // dropped. 0xFFAA5500 is written as AA 55 00.
        const char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8),
                             static_cast<char>(pixel)};
        out.write(rgb, sizeof rgb);
      }
    }
  }

  // The shown frame, scaled into the window, on the renderer's back buffer.
  void Render() {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const Rect picture = DisplayRect(shownFrame_.width, outputWidth, outputHeight);
    const SDL_Rect target{picture.x, picture.y, picture.w, picture.h};
    // The whole output is cleared to black first, as the picture may not cover all of it and the
    // back buffer holds nothing dependable after a present.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  std::unique_ptr<JoystickHub> joysticks_;
  std::unique_ptr<Speaker> speaker_;
  GraphicsPicture lastPicture_;
  // The screen without cursor and blinking; in graphics modes it is shown as it is.
  Frame base_;
  bool baseValid_ = false;
  Frame frame_;
  Frame shownFrame_;
  ScreenState lastState_;
  Clock::time_point lastLookAt_{};
  bool shown_ = false;
  // Starts true so that the first Present draws even if the machine's state happens to equal the
  // default lastState_.
  bool needsRedraw_ = true;
  bool quit_ = false;
  std::array<int, ScanCodeCount> held_{};
  // In window units, as SDL's mouse events give them; ApplyMouse converts them to output pixels.
  int mouseX_ = 0;
  int mouseY_ = 0;
  bool mouseLeft_ = false;
  bool mouseRight_ = false;
  bool mouseMoved_ = false;
  WindowStats stats_;
  std::string captureFolder_;
  std::vector<long long> captures_;  // latest first
};

}  // namespace

// A variable that is set but empty counts as not set.
bool DisplayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Each failure undoes the steps before it in reverse order, so a null result leaves no window and
// no video subsystem reference behind. A missing audio device is no failure: it only fills in the
// warning.
std::unique_ptr<FrontEnd> OpenWindowFrontEnd(const FrontEndRequest& request,
                                             std::unique_ptr<JoystickHub> joysticks,
                                             std::string& error, std::string& warning) {
  if (!DisplayNamed()) {
    error = "no display for a window (DISPLAY and WAYLAND_DISPLAY are not set)";
    return nullptr;
  }
  // Hints come before what reads them: the driver hint takes effect when SDL video starts, the
  // scale quality when a texture is created. Nearest keeps pixel edges sharp when the picture is
  // enlarged.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Only the display the environment names will do: SDL would otherwise
  // fall back to drivers that show nothing (offscreen, the console).
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool x11Named = x11 != nullptr && *x11 != '\0';
  const bool waylandNamed = wayland != nullptr && *wayland != '\0';
  // At least one display is named by now, so unequal means exactly one, and SDL is held to that
  // driver. With both named the choice is left to SDL.
  if (x11Named != waylandNamed) SDL_SetHint(SDL_HINT_VIDEODRIVER, x11Named ? "x11" : "wayland");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display for a window: ") +
            (x11Named ? "cannot open DISPLAY " + std::string(x11) : std::string(SDL_GetError()));
    return nullptr;
  }
  const std::string title(request.programName);
  // Hidden until Show knows the machine's mode, so the 640 by 480 given here is only provisional.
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
  // The first call takes whichever driver SDL finds first; the second asks for software drawing,
  // which needs no graphics acceleration.
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    error = std::string("cannot draw in a window: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // Input is read from key events, so SDL's text input would only add events that HandleEvents
  // ignores.
  SDL_StopTextInput();
  std::unique_ptr<Speaker> speaker = Speaker::Open(warning);
  // The window and renderer belong to the front end from here on, and its destructor does the
  // cleanup.
  auto frontEnd =
      std::make_unique<WindowFrontEnd>(window, renderer, std::move(joysticks), std::move(speaker));
  frontEnd->ReadCaptureRequest();
  return frontEnd;
}

// The argument must come from OpenWindowFrontEnd: for another kind of front end the reference cast
// throws std::bad_cast. CaptureWindow has the same condition.
WindowStats StatsOf(const FrontEnd& windowFrontEnd) {
  return dynamic_cast<const WindowFrontEnd&>(windowFrontEnd).Stats();
}

bool CaptureWindow(FrontEnd& windowFrontEnd, emu::Machine& machine, Frame& pixels) {
  return dynamic_cast<WindowFrontEnd&>(windowFrontEnd).Capture(machine, pixels);
}

}  // namespace host
