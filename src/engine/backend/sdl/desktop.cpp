#include "engine/backend/sdl/desktop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/backend/sdl/drawer.h"
#include "engine/backend/sdl/pixels.h"
#include "engine/backend/sdl/screenshot.h"
#include "engine/backend/sdl/touch_fingers.h"
#include "engine/backend/sdl/viewport.h"
#include "engine/backend/sdl/window_state.h"
#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "engine/io/resources.h"
#include "engine/platform/android_bridge.h"
#include "engine/ui/pointer_shape.h"

namespace engine {

namespace {

constexpr float kMaxFrameSeconds = 0.1f;
constexpr int kAudioRate = 44100;
constexpr int kIconSide = 64;
constexpr Uint32 kPulseMilliseconds = 40;

Key offset(Key first, std::int32_t n) {
  return static_cast<Key>(static_cast<int>(first) + n);
}

// The default window: portrait 9:16 at nine tenths of the display's usable height.
SDL_Point defaultWindowSize() {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return {540, 960};
  const OutputRect fit = letterbox({usable.w * 0.9f, usable.h * 0.9f});
  return {std::max(90, static_cast<int>(fit.width)), std::max(160, static_cast<int>(fit.height))};
}

#ifdef __EMSCRIPTEN__
// The page's side of the browser build (src/app/web/).
EM_JS(void, pageVibrate, (int milliseconds), {
  if (navigator.vibrate) navigator.vibrate(milliseconds);
});
EM_JS(void, pageFirstFrame, (), {
  if (Module.onFirstFrame) Module.onFirstFrame();
});
EM_JS(void, pageKeepStorage, (), {
  if (Module.keepStorage) Module.keepStorage();
});
#endif

class Desktop {
 public:
  Desktop(World& world, const DesktopOptions& options) : world_(world), options_(options) {}
  ~Desktop() {
    // The window goes first: closing the audio device waits for its sound to drain (tens of milliseconds).
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    for (SDL_Cursor* cursor : cursors_)
      if (cursor) SDL_FreeCursor(cursor);
    if (haptic_) {
      AndroidBridge::of(world_).setHapticSink({});  // the world outlives the device
      SDL_HapticClose(haptic_);
    }
    if (audio_) SDL_CloseAudioDevice(audio_);  // before the mixer its callback reads
    mixer_.reset();
    if (initialised_) SDL_Quit();
  }

  int run() {
    if (!start()) return 1;
    while (frame()) {
    }
    return finish();
  }

  // Opens the window and the renderer; false (logged) when either cannot be had.
  bool start() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#ifdef __EMSCRIPTEN__
    // WebGL: SDL's software renderer fills only part of a canvas scaled for a high-density screen.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      world_.log().error("desktop: SDL cannot start: {}", SDL_GetError());
      return false;
    }
    initialised_ = true;
    const Opening opening = openingWindow();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opening.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const WindowRect& r = opening.rect;
    window_ = SDL_CreateWindow(options_.title.c_str(), opening.centred ? SDL_WINDOWPOS_CENTERED : r.x,
                               opening.centred ? SDL_WINDOWPOS_CENTERED : r.y, r.width, r.height, flags);
    if (!window_) {
      world_.log().error("desktop: no window: {}", SDL_GetError());
      return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinimumWindowWidth, kMinimumWindowHeight);
    windowed_ = r;
    rememberWindowed();
    world_.log().info("desktop: window {} x {} at {}, {}{}", windowed_.width, windowed_.height, windowed_.x,
                      windowed_.y, opening.fullscreen ? ", in full screen" : "");
    setIcon();
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
      world_.log().info("desktop: no GPU renderer ({}); drawing in software", SDL_GetError());
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
      world_.log().error("desktop: no renderer: {}", SDL_GetError());
      return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    rendererName_ = info.name ? info.name : "?";
    drawer_ = std::make_unique<Drawer>(renderer_);
    world_.input().setTouchSupported(SDL_GetNumTouchDevices() > 0);
    world_.input().setHandheld(options_.handheld || hasTouchScreen());
    last_ = SDL_GetPerformanceCounter();
    return true;
  }

  // One frame: the queued events, a step of the world by the real time since the last, the picture shown.
  // False once the window is closed or the frame limit is reached.
  bool frame() {
    fitScreen();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      handle(e);
    if (!running_) return false;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 now = SDL_GetPerformanceCounter();
    const float seconds = std::min(kMaxFrameSeconds, static_cast<float>((now - last_) / frequency));
    last_ = now;
    world_.step(seconds);
    if (world_.quitRequested()) return false;  // the game's own way out (its damaged-files screen)
    showPointerShape();
    publishAudio();
    drawer_->draw(world_);
    SDL_RenderPresent(renderer_);
    if (++frames_ == 1) {
      world_.log().info("desktop: first frame shown, {} x {} ({})", world_.screenSize().x,
                        world_.screenSize().y, rendererName_);
      // The devices open once the window shows something: their start takes tens of milliseconds.
      openAudio();
      openHaptics();
    }
    if (options_.maxFrames > 0 && frames_ >= options_.maxFrames) return false;
#ifndef __EMSCRIPTEN__  // the browser paces the frames: each one returns to it, and a wait would block the
                        // page
    const int target = world_.clock().targetFrameRate();
    if (!vsync_ || target > 0) {
      const double frame = 1.0 / (target > 0 ? target : 60);
      const double spent = (SDL_GetPerformanceCounter() - now) / frequency;
      if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000));
    }
#endif
    return true;
  }

  // Saves the preferences when they changed: in the browser the page may close without the world ending.
  void saveChanges() {
    if (world_.prefs().hasUnsavedChanges()) world_.prefs().save();
  }

  // After the last frame: the screenshot, when one was asked for. The exit code of runDesktop.
  int finish() {
    keepWindow();
    if (!options_.screenshot.empty()) {
      int w = 0, h = 0;
      SDL_GetRendererOutputSize(renderer_, &w, &h);
      if (!screenshot(world_, w, h, options_.screenshot)) return 2;
    }
    return 0;
  }

 private:
  // A touch device drawn on (a phone's or tablet's screen), not a touchpad beside the picture.
  static bool hasTouchScreen() {
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
      if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT) return true;
    return false;
  }

  void openAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      world_.log().warning("desktop: no audio ({}); playing silently", SDL_GetError());
      return;
    }
    mixer_ = std::make_unique<AudioMixer>(kAudioRate);
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.userdata = mixer_.get();
    want.callback = [](void* user, Uint8* stream, int bytes) {
      static_cast<AudioMixer*>(user)->mix(reinterpret_cast<float*>(stream),
                                          bytes / static_cast<int>(2 * sizeof(float)));
    };
    SDL_AudioSpec have{};
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_) {
      world_.log().warning("desktop: no audio device ({}); playing silently", SDL_GetError());
      mixer_.reset();
      return;
    }
    SDL_PauseAudioDevice(audio_, 0);
  }

  void setIcon() {
    if (options_.icon.empty()) return;
    std::optional<Pixels> picture;
    try {
      if (auto file = world_.resources().find(options_.icon, {".svg", ".png"}))
        picture = file->extension() == ".svg" ? readSvg(file->string(), kIconSide, kIconSide)
                                              : readPng(file->string());
    } catch (const std::exception& e) {
      world_.log().warning("desktop: the window icon {}: {}", options_.icon, e.what());
      return;
    }
    if (!picture) {
      world_.log().warning("desktop: the window icon {} cannot be read", options_.icon);
      return;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(picture->argb.data(), picture->width, picture->height, 32,
                                           picture->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);  // SDL keeps its own copy
    SDL_FreeSurface(surface);
  }

  // Pulses go to the first haptic device that can rumble; without one the bridge keeps recording them.
  void openHaptics() {
#ifdef __EMSCRIPTEN__
    // The page's vibration call, where the browser has one (phones' browsers mostly do).
    AndroidBridge::of(world_).setHapticSink([](int, float) { pageVibrate(kPulseMilliseconds); });
    return;
#endif
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0 || SDL_NumHaptics() < 1) return;
    haptic_ = SDL_HapticOpen(0);
    if (!haptic_) return;
    if (SDL_HapticRumbleInit(haptic_) != 0) {
      SDL_HapticClose(haptic_);
      haptic_ = nullptr;
      return;
    }
    world_.log().info("desktop: haptic pulses play on {}", SDL_HapticName(0) ? SDL_HapticName(0) : "?");
    SDL_Haptic* haptic = haptic_;
    AndroidBridge::of(world_).setHapticSink(
        [haptic](int, float strength) { SDL_HapticRumblePlay(haptic, strength, kPulseMilliseconds); });
  }

  void publishAudio() {
    if (!mixer_) return;
    const AudioSystem* audio = AudioSystem::find(world_);
    mixer_->publish(audio ? audio->voices() : std::vector<AudioVoice>{}, world_.clock().timeScale());
  }

  // The game's screen is the 9:16 picture inside the window, in output pixels (sharp on high-density
  // displays).
  void fitScreen() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const OutputRect v = letterbox({static_cast<float>(w), static_cast<float>(h)});
    const Vec2 screen{std::round(v.width), std::round(v.height)};
    if (screen.x >= 1 && screen.y >= 1 && !(screen == world_.screenSize())) world_.setScreenSize(screen);
  }

  Vec2 toScreen(float windowX, float windowY) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return windowToScreen({windowX, windowY}, {static_cast<float>(w), static_cast<float>(h)},
                          world_.screenSize());
  }

  void toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) rememberWindowed();
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Back in a window: the one it was before, also for a game that opened in full screen, which the system
    // may otherwise leave as large as the display.
    if (full) {
      SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
  }

  // ----- The window kept between launches: its place and size out of full screen, and full screen -----

  struct Opening {
    WindowRect rect;
    bool centred = true;  // no kept place: the system's centre of the main display
    bool fullscreen = false;
  };

  // A size given on the command line opens as asked (at least the minimum); else the window opens as it
  // was closed last time, or at the default size, centred.
  Opening openingWindow() {
    Opening opening;
    const bool sizeGiven = options_.windowWidth > 0 && options_.windowHeight > 0;
    const std::optional<WindowState> kept = sizeGiven ? std::nullopt : keptWindow();
    if (kept) {
      opening.rect = placeWindow(kept->rect, displays());
      opening.centred = false;
      opening.fullscreen = kept->fullscreen;
    } else {
      const SDL_Point size =
          sizeGiven ? SDL_Point{options_.windowWidth, options_.windowHeight} : defaultWindowSize();
      opening.rect = atLeastMinimum({0, 0, size.x, size.y});
      // Where the system centres it, for a window that opens in full screen and leaves it later.
      if (const std::vector<WindowRect> all = displays(); !all.empty()) {
        opening.rect.x = all.front().x + (all.front().width - opening.rect.width) / 2;
        opening.rect.y = all.front().y + (all.front().height - opening.rect.height) / 2;
      }
    }
    opening.fullscreen = opening.fullscreen || options_.fullscreen;
    return opening;
  }

  std::optional<WindowState> keptWindow() {
    const PreferenceStore& prefs = world_.prefs();
    if (!prefs.hasKey(kWindowStateKey)) return std::nullopt;
    const std::string text = prefs.getString(kWindowStateKey);
    std::string problem;
    std::optional<WindowState> kept = readWindowState(text, &problem);
    if (!kept)
      world_.log().warning(
          "desktop: the kept window \"{}\" ({}) is not read: the window opens at its default "
          "size and place",
          text.substr(0, 120), problem);
    return kept;
  }

  // The usable rectangle of each display, the main one first.
  static std::vector<WindowRect> displays() {
    std::vector<WindowRect> out;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect r{0, 0, 0, 0};
      if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
  }

  // The window's place and size while it is a plain window (not full screen, maximised or minimised), the
  // one to open at next time.
  void rememberWindowed() {
    if (SDL_GetWindowFlags(window_) &
        (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
      return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
  }

  // Into the preferences, which the world saves as it ends.
  void keepWindow() {
    rememberWindowed();
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    world_.prefs().setString(kWindowStateKey, writeWindowState({windowed_, full}));
  }

  // ----- The pointer's shape: a hand over what a press would act on -----

  void showPointerShape() {
    const Input& input = world_.input();
    const PointerShape shape =
        input.mousePresent() ? pointerShapeAt(world_, input.mousePosition()) : PointerShape::Arrow;
    if (shape == shape_) return;
    shape_ = shape;
    SDL_Cursor*& cursor = cursors_[shape == PointerShape::Hand ? 1 : 0];
    if (!cursor)
      cursor = SDL_CreateSystemCursor(shape == PointerShape::Hand ? SDL_SYSTEM_CURSOR_HAND
                                                                  : SDL_SYSTEM_CURSOR_ARROW);
    if (cursor) SDL_SetCursor(cursor);
  }

  static int mouseButton(Uint8 button) {
    switch (button) {
      case SDL_BUTTON_LEFT:
        return 0;
      case SDL_BUTTON_RIGHT:
        return 1;
      case SDL_BUTTON_MIDDLE:
        return 2;
      default:
        return -1;
    }
  }

  void handle(const SDL_Event& e) {
    Input& input = world_.input();
    if (cancelsTouches(e.type, e.type == SDL_WINDOWEVENT ? e.window.event : 0)) fingers_.cancelAll();
    switch (e.type) {
      case SDL_QUIT:
        running_ = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) running_ = false;
        if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          rememberWindowed();
        // The game pauses itself when the player switches away.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.queueFocus(false);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.queueFocus(true);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        if (down && e.key.keysym.sym == SDLK_F11) toggleFullscreen();
        const Key key = keyFromSdlKeycode(e.key.keysym.sym);
        if (key != Key::Unknown) input.queueKey(key, down);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input.queueMouseMove(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const int button = mouseButton(e.button.button);
        if (button < 0) break;
        input.queueMouseMove(toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        input.queueMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        input.queueWheel(wheelNotches(e.wheel.preciseY, e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        const Vec2 at = toScreen(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
        if (e.type == SDL_FINGERDOWN)
          fingers_.down(e.tfinger.fingerId, at);
        else if (e.type == SDL_FINGERUP)
          fingers_.up(e.tfinger.fingerId, at);
        else
          fingers_.move(e.tfinger.fingerId, at);
        break;
      }
      default:
        break;
    }
  }

  World& world_;
  DesktopOptions options_;
  bool initialised_ = false;
  bool running_ = true;
  bool vsync_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Drawer> drawer_;
  std::unique_ptr<AudioMixer> mixer_;
  SDL_AudioDeviceID audio_ = 0;
  SDL_Haptic* haptic_ = nullptr;
  int frames_ = 0;
  Uint64 last_ = 0;  // the performance counter at the start of the previous frame
  std::string rendererName_;
  TouchFingers fingers_{world_.input()};
  WindowRect windowed_;
  PointerShape shape_ = PointerShape::Arrow;
  std::array<SDL_Cursor*, 2> cursors_{};  // the arrow and the hand, made when first shown
};

}  // namespace

Key keyFromSdlKeycode(std::int32_t k) {
  if (k >= SDLK_a && k <= SDLK_z) return offset(Key::A, k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return offset(Key::Num0, k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return offset(Key::F1, k - SDLK_F1);
  switch (k) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    default:
      return Key::Unknown;
  }
}

float wheelNotches(float preciseY, bool flipped) {
  return flipped ? -preciseY : preciseY;
}

#ifdef __EMSCRIPTEN__
namespace {

// The work of the latest frames (events, step, drawing), for the page's frame time.
constexpr int kTimedFrames = 60;
double frameWork[kTimedFrames] = {};
int framesTimed = 0;
constexpr int kSaveEveryFrames = 60;  // changed preferences reach the browser's storage within a second
Desktop* browserFront = nullptr;

void browserFrame(void* front) {
  auto* desktop = static_cast<Desktop*>(front);
  const Uint64 start = SDL_GetPerformanceCounter();
  const bool more = desktop->frame();
  frameWork[framesTimed++ % kTimedFrames] = 1000.0 *
                                            static_cast<double>(SDL_GetPerformanceCounter() - start) /
                                            static_cast<double>(SDL_GetPerformanceFrequency());
  if (framesTimed == 1) pageFirstFrame();
  if (framesTimed % kSaveEveryFrames == 0) desktop->saveChanges();
  if (!more) emscripten_cancel_main_loop();
}

}  // namespace

// The mean frame work of the latest 60 frames (fewer at the start), in milliseconds; the page's frameMs().
extern "C" EMSCRIPTEN_KEEPALIVE double mishap_frame_ms() {
  const int n = std::min(framesTimed, kTimedFrames);
  double sum = 0;
  for (int i = 0; i < n; ++i)
    sum += frameWork[i];
  return n > 0 ? sum / n : 0;
}

// The page calls this when it is hidden (closed, or another tab shown), which may be its end.
extern "C" EMSCRIPTEN_KEEPALIVE void mishap_save() {
  if (browserFront) browserFront->saveChanges();
}

// The browser runs the loop: each frame returns to it. The front end lives as long as the page and the
// world with it (the caller keeps it); each save of the preferences is copied to the browser's storage.
int runDesktop(World& world, const DesktopOptions& options) {
  auto front = std::make_unique<Desktop>(world, options);
  if (!front->start()) return 1;
  world.prefs().onSaved = [] { pageKeepStorage(); };
  browserFront = front.release();
  emscripten_set_main_loop_arg(browserFrame, browserFront, 0, false);
  return 0;
}
#else
int runDesktop(World& world, const DesktopOptions& options) {
  Desktop desktop(world, options);
  return desktop.run();
}
#endif

}  // namespace engine
