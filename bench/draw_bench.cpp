// The busiest shipped level with its accident in full swing (particles, animations and sounds all running),
// drawn at 1080 x 1920 by the software renderer and stepped with drawing off, each beside a baseline measured
// in the same run (docs/performance.md):
//
// - drawing: engine::Drawer::draw against the same textured quads and filled rectangles put down with bare
//   SDL calls as a program of its own would: each picture at its texture's size on whole pixels (where it
//   is drawn at that size), opaque pictures copied without blending, the same angles, flips and colours,
//   from textures made once from the same pictures at the same sizes;
// - many sprites: 10 to 10,000 copies of one sprite, drawn by the drawer and by bare SDL copies;
// - stepping: one frame of that level against one frame of an empty world with the engine installed.
//
// The level and the frame are found by playing the demo (every level by its answer) once and watching every
// frame; the cases then replay the demo with the same seed up to that frame.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include "app/demo.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/sdl/drawer.h"
#include "engine/backend/sdl/pixels.h"
#include "engine/backend/sdl/viewport.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/io/resources.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/flow/game_manager.h"
#include "game/game_types.h"

#ifndef MISHAP_RESOURCES
#define MISHAP_RESOURCES "resources"
#endif

namespace {

constexpr int kOutputWidth = 1080;
constexpr int kOutputHeight = 1920;
constexpr std::uint64_t kSeed = 20261223;
// What the drawer uses for the UI, as it does: the font, the largest texture side, the pressed shade.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kMaxTextureSide = 4096;
constexpr float kPressedShade = 0.8f;

Uint8 to8(float v) {
  return static_cast<Uint8>(std::lround(engine::clamp01(v) * 255));
}

// ---- what one frame draws ---------------------------------------------------------------------------------

// One thing the drawer puts down, placed as it places it.
struct Quad {
  enum class Kind { Sprite, Particle, Image, Fill, Text };
  Kind kind = Kind::Sprite;
  SDL_FRect dst{};  // as the game's numbers place it, before any rounding
  double angle = 0;
  SDL_FPoint centre{};  // the pivot, from dst's top left (images: their middle)
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color colour{255, 255, 255, 255};  // colour and alpha modulation, or the fill colour
  // The picture: a sprite file at a size (SVG: the size drawn; PNG: its own), or a label.
  std::string file;
  bool svg = false;
  int width = 0, height = 0;
  std::string text;
  int fontSize = 0, wrap = 0, align = 0;
};

struct FramePlan {
  SDL_Color background{0, 0, 0, 255};
  std::vector<Quad> quads;
  // Active components of the kinds the drawer draws as geometry (sprite shapes, 2D lights), which the plan
  // leaves out: a frame with any cannot be drawn by the baseline.
  std::size_t geometry = 0;
  int count(Quad::Kind kind) const {
    return static_cast<int>(
        std::count_if(quads.begin(), quads.end(), [&](const Quad& q) { return q.kind == kind; }));
  }
};

SDL_Color colourOf(engine::Color c, float alpha) {
  return {to8(c.r), to8(c.g), to8(c.b), to8(c.a * alpha)};
}

std::optional<std::pair<std::string, bool>> spriteFile(engine::World& world, const engine::Sprite& s) {
  if (auto file = world.resources().find(s.path, {".svg", ".png"}))
    return std::pair{file->string(), file->extension() == ".svg"};
  return std::nullopt;
}

// What Drawer::draw puts down for the world as it stands, read through the engine's public parts: the world's
// sprites in drawing order, the live particles, then each active canvas's images and texts.
FramePlan planFrame(engine::World& world) {
  FramePlan plan;
  const engine::OutputRect view = engine::letterbox({kOutputWidth, kOutputHeight});
  const engine::Vec2 screen = world.screenSize();
  const float kx = view.width / screen.x, ky = view.height / screen.y;
  const auto toOutput = [&](engine::Vec2 s) {
    return engine::Vec2{view.x + s.x * kx, view.y + (screen.y - s.y) * ky};
  };

  const engine::Camera* camera = engine::Camera::main(world);
  if (camera)
    plan.background = colourOf({camera->background.r, camera->background.g, camera->background.b, 1}, 1);
  const float upp = camera ? camera->unitsPerPixel() : 0;
  if (camera && upp > 0) {
    for (const engine::DrawItem& item : engine::collectDrawList(world)) {
      const engine::SpriteRenderer& r = *item.renderer;
      const engine::Sprite& s = *r.sprite;
      const bool fx = r.flipX != (item.scale.x < 0), fy = r.flipY != (item.scale.y < 0);
      const float w = s.worldSize().x * std::abs(item.scale.x) / upp * kx;
      const float h = s.worldSize().y * std::abs(item.scale.y) / upp * ky;
      if (w < 0.5f || h < 0.5f) continue;
      const auto file = spriteFile(world, s);
      if (!file) continue;
      Quad q;
      q.kind = Quad::Kind::Sprite;
      q.file = file->first;
      q.svg = file->second;
      q.width = q.svg ? std::clamp(static_cast<int>(std::lround(w)), 1, kMaxTextureSide) : 0;
      q.height = q.svg ? std::clamp(static_cast<int>(std::lround(h)), 1, kMaxTextureSide) : 0;
      const float px = fx ? 1 - s.pivot.x : s.pivot.x, py = fy ? 1 - s.pivot.y : s.pivot.y;
      const engine::Vec2 at = toOutput(camera->worldToScreen(item.position));
      q.dst = {at.x - px * w, at.y - (1 - py) * h, w, h};
      q.centre = {px * w, (1 - py) * h};
      q.angle = -item.rotation;
      q.flip = static_cast<SDL_RendererFlip>((fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0));
      q.colour = colourOf(r.color, 1);
      plan.quads.push_back(std::move(q));
    }
    for (const auto& root : world.roots())
      for (const engine::ParticleEmitter* e : root->getComponentsInChildren<engine::ParticleEmitter>())
        for (const engine::Particle& p : e->particles()) {
          if (p.color.a <= 0) continue;
          const engine::Vec2 at = toOutput(camera->worldToScreen(p.position));
          const float side = std::max(1.0f, p.size / upp * kx);
          Quad q;
          q.kind = Quad::Kind::Particle;
          q.dst = {at.x - side / 2, at.y - side / 2, side, side};
          q.colour = colourOf(p.color, 1);
          plan.quads.push_back(std::move(q));
        }
  }

  for (const auto& root : world.roots())
    for (const engine::Component* c : root->getComponentsInChildren<engine::Component>())
      if (const engine::ComponentType* type = world.registry().find(typeid(*c));
          type && (type->name() == "SpriteShape" || type->name() == "Light2D") && c->isActiveAndEnabled())
        ++plan.geometry;

  std::vector<const engine::Canvas*> canvases;
  for (const auto& root : world.roots())
    for (const engine::Canvas* c : root->getComponentsInChildren<engine::Canvas>())
      if (c->isActiveAndEnabled()) canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(), [](const engine::Canvas* a, const engine::Canvas* b) {
    return a->sortOrder < b->sortOrder;
  });
  for (const engine::Canvas* canvas : canvases)
    for (const engine::Widget* w : canvas->object().getComponentsInChildren<engine::Widget>()) {
      if (!w->isActiveAndEnabled() || w->canvas() != canvas) continue;
      const engine::SceneObject& o = w->object();
      const float alpha = engine::CanvasGroup::alphaAt(o);
      if (alpha <= 0) continue;
      const engine::ScreenRect sr = w->screenRect();
      const engine::Vec2 topLeft = toOutput({sr.x, sr.y + sr.height});
      SDL_FRect rect{topLeft.x, topLeft.y, sr.width * kx, sr.height * ky};
      const engine::Button* button = o.getComponent<engine::Button>();
      const bool pressed = button && button->isActiveAndEnabled() && button->pressed();
      if (const engine::Image* image = o.getComponent<engine::Image>();
          image && image->isActiveAndEnabled()) {
        engine::Color c = image->color;
        if (pressed) c = {c.r * kPressedShade, c.g * kPressedShade, c.b * kPressedShade, c.a};
        if (c.a * alpha > 0) {
          Quad q;
          q.colour = colourOf(c, alpha);
          if (!image->sprite) {
            q.kind = Quad::Kind::Fill;
            q.dst = rect;
            plan.quads.push_back(std::move(q));
          } else {
            SDL_FRect r = rect;
            const engine::Vec2 size = image->sprite->size;
            if (image->preserveAspect && size.x > 0 && size.y > 0) {
              const float k = std::min(r.w / size.x, r.h / size.y);
              r = {r.x + (r.w - size.x * k) / 2, r.y + (r.h - size.y * k) / 2, size.x * k, size.y * k};
            }
            const auto file = spriteFile(world, *image->sprite);
            if (r.w >= 0.5f && r.h >= 0.5f && file) {
              q.kind = Quad::Kind::Image;
              q.dst = r;
              q.centre = {r.w / 2, r.h / 2};
              q.file = file->first;
              q.svg = file->second;
              q.width = q.svg ? std::clamp(static_cast<int>(std::lround(r.w)), 1, kMaxTextureSide) : 0;
              q.height = q.svg ? std::clamp(static_cast<int>(std::lround(r.h)), 1, kMaxTextureSide) : 0;
              plan.quads.push_back(std::move(q));
            }
          }
        }
      }
      if (const engine::Text* text = o.getComponent<engine::Text>(); text && text->isActiveAndEnabled()) {
        const int size = static_cast<int>(std::lround(text->fontSize * canvas->scale() * kx));
        if (!text->text.empty() && text->color.a * alpha > 0 && size >= 1) {
          Quad q;
          q.kind = Quad::Kind::Text;
          q.dst = rect;  // the label's own size and place are taken when its texture is made
          q.text = text->text;
          q.fontSize = size;
          q.wrap = std::max(1, static_cast<int>(std::lround(rect.w)));
          q.align = text->align == engine::TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                    : text->align == engine::TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER;
          q.colour = colourOf(text->color, alpha);
          plan.quads.push_back(std::move(q));
        }
      }
    }
  return plan;
}

// ---- the busiest level ------------------------------------------------------------------------------------

// What of the accident runs in a frame.
struct Effects {
  std::size_t particles = 0;  // live particles of every emitter
  int animations = 0;         // animators playing a clip state (not their entry state, before its end)
  std::size_t sounds = 0;     // voices sounding
  bool allRunning() const { return particles > 0 && animations > 0 && sounds > 0; }
};

Effects effectsOf(const engine::World& world) {
  Effects e;
  for (const auto& root : world.roots()) {
    for (const engine::ParticleEmitter* p : root->getComponentsInChildren<engine::ParticleEmitter>())
      e.particles += p->particles().size();
    for (const engine::Animator* a : root->getComponentsInChildren<engine::Animator>()) {
      if (!a->isActiveAndEnabled() || !a->controller) continue;
      const auto& c = *a->controller;
      if (a->currentState() != c.states[c.entry].name && a->normalizedTime() < 1) ++e.animations;
    }
  }
  if (const engine::AudioSystem* audio = engine::AudioSystem::find(world)) e.sounds = audio->voices().size();
  return e;
}

// Where the busy frame is: the level, the frame number (counted from the demo's start) and what it draws;
// and the run of frames around it that keep every effect running, from its first frame on.
struct BusyFrame {
  int level = 0;
  std::uint64_t frame = 0;
  std::size_t drawn = 0;
  std::uint64_t runStart = 0;
  int runLength = 0;
  bool found = false;
};

std::unique_ptr<engine::HeadlessRunner> makeRunner() {
  engine::WorldOptions options;
  options.resourcesRoot = MISHAP_RESOURCES;
  options.seed = kSeed;
  options.logToStderr = false;
  options.screenSize = {kOutputWidth, kOutputHeight};
  auto runner = std::make_unique<engine::HeadlessRunner>(std::move(options));  // installs the engine
  game::registerGameTypes(runner->world().registry());
  return runner;
}

struct StopDemo {};

// Plays the demo once, looks at every frame, and keeps the frame that draws the most while every effect of an
// accident runs. Found once per process.
const BusyFrame& busyFrame() {
  static const BusyFrame found = [] {
    BusyFrame best;
    auto runner = makeRunner();
    engine::World& world = runner->world();
    std::uint64_t runStart = 0;  // the first frame of the current run of frames with every effect running
    int runLevel = 0;
    std::map<std::uint64_t, int> runLength;
    app::DemoHooks hooks;
    hooks.afterFrame = [&] {
      const std::uint64_t frame = world.clock().frameCount();
      const game::GameManager* manager = game::GameManager::instance.get();
      const int level = manager ? manager->curLevel : 0;
      if (!effectsOf(world).allRunning()) {
        runStart = 0;
        return;
      }
      if (runStart == 0 || level != runLevel) {
        runStart = frame;
        runLevel = level;
      }
      ++runLength[runStart];
      const std::size_t drawn = planFrame(world).quads.size();
      if (drawn > best.drawn) best = {level, frame, drawn, runStart, 0, true};
    };
    app::runDemo(*runner, "StartScene", hooks);
    best.runLength = runLength[best.runStart];
    return best;
  }();
  return found;
}

// A fresh world with the demo replayed (same seed, same input) up to this frame; nothing when the demo ends
// before it.
std::unique_ptr<engine::HeadlessRunner> replayTo(std::uint64_t frame) {
  auto runner = makeRunner();
  engine::World& world = runner->world();
  app::DemoHooks hooks;
  hooks.afterFrame = [&] {
    if (world.clock().frameCount() == frame) throw StopDemo{};
  };
  try {
    app::runDemo(*runner, "StartScene", hooks);
  } catch (const StopDemo&) {
    return runner;
  }
  return nullptr;
}

std::unique_ptr<engine::HeadlessRunner> busyLevel() {
  const BusyFrame& busy = busyFrame();
  return busy.found ? replayTo(busy.frame) : nullptr;
}

void addCounters(benchmark::State& state, const FramePlan& plan, const BusyFrame& busy) {
  state.counters["level"] = busy.level;
  state.counters["frame"] = static_cast<double>(busy.frame);
  state.counters["drawn"] = static_cast<double>(plan.quads.size());
  state.counters["sprites"] = plan.count(Quad::Kind::Sprite);
  state.counters["particles"] = plan.count(Quad::Kind::Particle);
  state.counters["ui"] =
      plan.count(Quad::Kind::Image) + plan.count(Quad::Kind::Fill) + plan.count(Quad::Kind::Text);
}

// ---- the software renderer's picture ----------------------------------------------------------------------

// The baseline's picture is the drawer's but for resampling: the drawer may rasterise a picture a little
// larger than drawn and stretch it, where the baseline's textures are made at the size drawn. A thing left
// out or misplaced shows as hundreds of pixels that differ by more than the tolerance.
constexpr int kColourTolerance = 64;
constexpr std::size_t kMostPixelsApart = 100;

struct Picture {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  Picture() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kOutputWidth, kOutputHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~Picture() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  bool ok() const { return renderer != nullptr; }

  std::vector<std::uint32_t> pixels() const {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(kOutputWidth) * kOutputHeight);
    SDL_LockSurface(surface);
    for (int y = 0; y < kOutputHeight; ++y)
      std::copy_n(reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(surface->pixels) +
                                                         static_cast<std::ptrdiff_t>(y) * surface->pitch),
                  kOutputWidth, out.begin() + static_cast<std::ptrdiff_t>(y) * kOutputWidth);
    SDL_UnlockSurface(surface);
    return out;
  }
};

// Pixels that differ by more than `tolerance` in a channel.
std::size_t differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                      int tolerance = 0) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8) {
      const int ca = static_cast<int>((a[i] >> shift) & 0xFF), cb = static_cast<int>((b[i] >> shift) & 0xFF);
      if (std::abs(ca - cb) > tolerance) {
        ++n;
        break;
      }
    }
  return n;
}

std::size_t notBackground(const std::vector<std::uint32_t>& picture, SDL_Color bg) {
  const std::uint32_t word = 0xFF000000u | (std::uint32_t{bg.r} << 16) | (std::uint32_t{bg.g} << 8) | bg.b;
  return static_cast<std::size_t>(
      std::count_if(picture.begin(), picture.end(), [&](std::uint32_t p) { return p != word; }));
}

// ---- drawing ----------------------------------------------------------------------------------------------

void BM_DrawBusyLevel(benchmark::State& state) {
  auto runner = busyLevel();
  if (!runner) {
    state.SkipWithError("no frame of any level runs particles, animations and sounds at once");
    return;
  }
  engine::World& world = runner->world();
  const FramePlan plan = planFrame(world);
  if (plan.quads.size() != busyFrame().drawn) {
    state.SkipWithError("the replayed frame draws another count than the one found");
    return;
  }
  if (plan.geometry != 0) {
    state.SkipWithError("the frame holds sprite shapes or lights, which the baseline cannot draw");
    return;
  }
  Picture canvas;
  if (!canvas.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  engine::Drawer drawer(canvas.renderer);
  drawer.draw(world);  // the textures are made here, outside the timing
  SDL_RenderFlush(canvas.renderer);
  const std::vector<std::uint32_t> first = canvas.pixels();
  for (auto _ : state) {
    drawer.draw(world);
    SDL_RenderFlush(canvas.renderer);
  }
  const std::vector<std::uint32_t> last = canvas.pixels();
  if (notBackground(last, plan.background) < last.size() / 10)
    state.SkipWithError("the picture is almost all background");
  else if (differing(first, last) != 0)
    state.SkipWithError("the frames drawn differ from one another");
  else if (planFrame(world).quads.size() != plan.quads.size())
    state.SkipWithError("the world changed while it was drawn");
  addCounters(state, plan, busyFrame());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(plan.quads.size()));
}
BENCHMARK(BM_DrawBusyLevel)->Unit(benchmark::kMillisecond);

SDL_Texture* textureOf(SDL_Renderer* renderer, const engine::Pixels& image) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                           image.width, image.height);
  if (texture) {
    SDL_UpdateTexture(texture, nullptr, image.argb.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  return texture;
}

// The baseline's textures: one per picture and size, and one per label, as a cache would keep them.
class Textures {
 public:
  explicit Textures(SDL_Renderer* renderer) : renderer_(renderer) { ttf_ = TTF_Init() == 0; }
  ~Textures() {
    for (auto& [key, t] : pictures_)
      SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : labels_)
      SDL_DestroyTexture(t.texture);
    for (auto& [size, f] : fonts_)
      TTF_CloseFont(f);
    if (ttf_) TTF_Quit();
  }
  Textures(const Textures&) = delete;
  Textures& operator=(const Textures&) = delete;

  struct Made {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool opaque = false;  // every pixel
  };
  Made picture(const Quad& q) {
    const auto key = std::tuple{q.file, q.width, q.height};
    if (auto it = pictures_.find(key); it != pictures_.end()) return it->second;
    const std::optional<engine::Pixels> image =
        q.svg ? engine::readSvg(q.file, q.width, q.height) : engine::readPng(q.file);
    Made made;
    if (image) {
      made = {textureOf(renderer_, *image), image->width, image->height,
              std::all_of(image->argb.begin(), image->argb.end(),
                          [](std::uint32_t p) { return p >> 24 == 0xFF; })};
    }
    return pictures_[key] = made;
  }

  // The label's texture and its size.
  std::tuple<SDL_Texture*, int, int> label(const Quad& q) {
    const auto key = std::tuple{q.text, q.fontSize, q.colour.r, q.colour.g, q.colour.b, q.wrap, q.align};
    if (auto it = labels_.find(key); it != labels_.end())
      return {it->second.texture, it->second.w, it->second.h};
    Label label;
    if (TTF_Font* f = font(q.fontSize)) {
      TTF_SetFontWrappedAlign(f, q.align);
      const SDL_Color colour{q.colour.r, q.colour.g, q.colour.b, 255};
      if (SDL_Surface* s =
              TTF_RenderUTF8_Blended_Wrapped(f, q.text.c_str(), colour, static_cast<Uint32>(q.wrap))) {
        label = {SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h};
        SDL_FreeSurface(s);
        if (label.texture) SDL_SetTextureBlendMode(label.texture, SDL_BLENDMODE_BLEND);
      }
    }
    labels_[key] = label;
    return {label.texture, label.w, label.h};
  }

 private:
  struct Label {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  TTF_Font* font(int size) {
    if (!ttf_) return nullptr;
    if (auto it = fonts_.find(size); it != fonts_.end()) return it->second;
    return fonts_[size] = TTF_OpenFont(kFontFile, size);
  }

  SDL_Renderer* renderer_;
  bool ttf_ = false;
  std::map<std::tuple<std::string, int, int>, Made> pictures_;
  std::map<std::tuple<std::string, int, Uint8, Uint8, Uint8, int, int>, Label> labels_;
  std::map<int, TTF_Font*> fonts_;
};

// One quad of the baseline, ready to put down: a picture drawn at its texture's size (give or take
// rounding) goes down at that size on whole pixels with SDL_RenderCopy, blending off where it is opaque
// and not seen through; a turned or mirrored one through SDL_RenderCopyExF; a stretched one (none in the
// busy frame) with its exact box.
struct Ready {
  SDL_Texture* texture = nullptr;  // none: a filled rectangle
  SDL_FRect dst{};
  SDL_Rect whole{};  // dst on whole pixels, when `plain`
  bool plain = false;
  double angle = 0;
  SDL_FPoint centre{};
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color colour{};
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

// A picture of the texture's size w x h put where the quad's pivot lies.
void placeAtTextureSize(Ready& r, const Quad& q, int w, int h) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  if (std::abs(q.dst.w - fw) >= 0.5f || std::abs(q.dst.h - fh) >= 0.5f) return;  // stretched
  const float fx = q.centre.x / q.dst.w, fy = q.centre.y / q.dst.h;
  const float x = std::round(q.dst.x + q.centre.x - fx * fw), y = std::round(q.dst.y + q.centre.y - fy * fh);
  r.dst = {x, y, fw, fh};
  r.centre = {fx * fw, fy * fh};
  r.whole = {static_cast<int>(x), static_cast<int>(y), w, h};
  r.plain = r.flip == SDL_FLIP_NONE && std::fmod(r.angle, 360.0) == 0;
}

void BM_Baseline_DrawSameQuadsWithSdl(benchmark::State& state) {
  auto runner = busyLevel();
  if (!runner) {
    state.SkipWithError("no frame of any level runs particles, animations and sounds at once");
    return;
  }
  const FramePlan plan = planFrame(runner->world());
  if (plan.quads.size() != busyFrame().drawn || plan.geometry != 0) {
    state.SkipWithError(
        "the replayed frame is not the one found, or holds geometry the baseline cannot draw");
    return;
  }
  Picture canvas;
  if (!canvas.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  Textures textures(canvas.renderer);
  std::vector<Ready> quads;
  for (const Quad& q : plan.quads) {
    Ready r{nullptr, q.dst, {}, false, q.angle, q.centre, q.flip, q.colour};
    if (q.colour.a == 0) continue;  // nothing to see
    if (q.kind == Quad::Kind::Sprite || q.kind == Quad::Kind::Image) {
      const Textures::Made made = textures.picture(q);
      r.texture = made.texture;
      placeAtTextureSize(r, q, made.w, made.h);
      if (r.plain && made.opaque && q.colour.a == 255) r.blend = SDL_BLENDMODE_NONE;
    } else if (q.kind == Quad::Kind::Text) {
      const auto [texture, w, h] = textures.label(q);
      r.texture = texture;
      const float fw = static_cast<float>(w), fh = static_cast<float>(h);
      const float x = q.align == TTF_WRAPPED_ALIGN_LEFT    ? q.dst.x
                      : q.align == TTF_WRAPPED_ALIGN_RIGHT ? q.dst.x + q.dst.w - fw
                                                           : q.dst.x + (q.dst.w - fw) / 2;
      r.dst = {std::round(x), std::round(q.dst.y + (q.dst.h - fh) / 2), fw, fh};
      r.whole = {static_cast<int>(r.dst.x), static_cast<int>(r.dst.y), w, h};
      r.plain = true;
      r.colour = {255, 255, 255, q.colour.a};
    }
    if (q.kind != Quad::Kind::Particle && q.kind != Quad::Kind::Fill && !r.texture) {
      state.SkipWithError("a picture or a label of the frame cannot be made into a texture");
      return;
    }
    quads.push_back(r);
  }
  // The drawer's own picture of the same frame, to compare with.
  std::vector<std::uint32_t> drawn;
  {
    engine::Drawer drawer(canvas.renderer);
    drawer.draw(runner->world());
    SDL_RenderFlush(canvas.renderer);
    drawn = canvas.pixels();
  }
  runner.reset();  // the world is not needed from here on

  SDL_Renderer* renderer = canvas.renderer;
  long failed = 0;
  const auto frame = [&] {
    SDL_SetRenderDrawColor(renderer, plan.background.r, plan.background.g, plan.background.b, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const Ready& q : quads)
      if (q.texture) {
        SDL_SetTextureColorMod(q.texture, q.colour.r, q.colour.g, q.colour.b);
        SDL_SetTextureAlphaMod(q.texture, q.colour.a);
        SDL_SetTextureBlendMode(q.texture, q.blend);
        failed += (q.plain ? SDL_RenderCopy(renderer, q.texture, nullptr, &q.whole)
                           : SDL_RenderCopyExF(renderer, q.texture, nullptr, &q.dst, q.angle, &q.centre,
                                               q.flip)) != 0;
      } else {
        SDL_SetRenderDrawColor(renderer, q.colour.r, q.colour.g, q.colour.b, q.colour.a);
        failed += SDL_RenderFillRectF(renderer, &q.dst) != 0;
      }
    SDL_RenderFlush(renderer);
  };
  frame();
  const std::vector<std::uint32_t> first = canvas.pixels();
  for (auto _ : state)
    frame();
  const std::vector<std::uint32_t> last = canvas.pixels();
  // The same things in the same places: the two pictures may differ only where resampling does.
  const std::size_t apart = differing(drawn, last, kColourTolerance);
  if (failed != 0)
    state.SkipWithError("SDL refused some of the copies or fills");
  else if (differing(first, last) != 0)
    state.SkipWithError("the frames drawn differ from one another");
  else if (apart > kMostPixelsApart)
    state.SkipWithError("the picture is not the drawer's");
  addCounters(state, plan, busyFrame());
  state.counters["pixels_apart"] = static_cast<double>(apart);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(quads.size()));
}
BENCHMARK(BM_Baseline_DrawSameQuadsWithSdl)->Unit(benchmark::kMillisecond);

// ---- many copies of one sprite ----------------------------------------------------------------------------

// The sun's core (a 160-pixel SVG) scaled to 128 output pixels, the scale written as a designer would: the
// float arithmetic makes it 127.99999 pixels, which SDL used to truncate to 127 and stretch to.
constexpr const char* kCore = "Sprite/sun_core";
constexpr int kCoreSide = 128;
const SDL_Color kSky{120, 170, 220, 255};

// A world of `count` copies of the core on a grid over the whole screen, at places between pixels (the grid
// is a third of a pixel off in x and y); with more copies than places they pile up.
std::unique_ptr<engine::HeadlessRunner> manySprites(int count) {
  auto runner = makeRunner();
  engine::World& world = runner->world();
  auto& camera = world.createObject("Camera").addComponent<engine::Camera>();
  camera.background = {kSky.r / 255.0f, kSky.g / 255.0f, kSky.b / 255.0f, 1};
  auto sprite = world.resources().load<engine::Sprite>(kCore);
  const float upp = camera.unitsPerPixel();
  const float scale = 0.41666666f;  // 128 / 307.2, the core's 1.6 units at 192 pixels a unit
  const int columns = 8, rows = 15;
  for (int i = 0; i < count; ++i) {
    auto& o = world.createObject("Core");
    auto& r = o.addComponent<engine::SpriteRenderer>();
    r.sprite = sprite;
    const float px = (static_cast<float>(i % columns) + 0.5f) * kOutputWidth / columns + 1 / 3.0f;
    const float py = (static_cast<float>(i / columns % rows) + 0.5f) * kOutputHeight / rows + 1 / 3.0f;
    o.setPosition({(px - kOutputWidth / 2.0f) * upp, (py - kOutputHeight / 2.0f) * upp, 0});
    o.setLocalScale({scale, scale, 1});
  }
  runner->step();
  return runner;
}

// The copies' boxes as the drawer is told to draw them (before its rounding), from the engine's draw list.
std::vector<SDL_FRect> coreBoxes(engine::World& world) {
  std::vector<SDL_FRect> out;
  const engine::Camera* camera = engine::Camera::main(world);
  const float upp = camera->unitsPerPixel();
  for (const engine::DrawItem& item : engine::collectDrawList(world)) {
    const engine::Sprite& s = *item.renderer->sprite;
    const float w = s.worldSize().x * item.scale.x / upp, h = s.worldSize().y * item.scale.y / upp;
    const engine::Vec2 at = camera->worldToScreen(item.position);
    out.push_back({at.x - w / 2, kOutputHeight - at.y - h / 2, w, h});
  }
  return out;
}

void BM_DrawSprites(benchmark::State& state) {
  auto runner = manySprites(static_cast<int>(state.range(0)));
  engine::World& world = runner->world();
  Picture canvas;
  if (!canvas.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  engine::Drawer drawer(canvas.renderer);
  drawer.draw(world);
  SDL_RenderFlush(canvas.renderer);
  for (auto _ : state) {
    drawer.draw(world);
    SDL_RenderFlush(canvas.renderer);
  }
  const std::vector<SDL_FRect> boxes = coreBoxes(world);
  if (boxes.size() != static_cast<std::size_t>(state.range(0)) || drawer.pictures().size() != boxes.size())
    state.SkipWithError("the drawer did not draw every copy");
  else if (boxes[0].w >= kCoreSide || boxes[0].w < kCoreSide - 0.01f)
    state.SkipWithError("the copies are not a hair under 128 pixels wide, the case measured");
  state.counters["drawn_width"] = drawer.pictures().empty() ? 0 : drawer.pictures()[0].width;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawSprites)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond);

// The same copies from bare SDL: one texture of the core made at 128 x 128, then per frame a clear in the
// background's colour and one SDL_RenderCopy per copy at 128 x 128 on the whole pixel nearest its place.
// Its picture must be the drawer's.
void BM_Baseline_DrawSpritesWithSdl(benchmark::State& state) {
  std::vector<SDL_Rect> rects;
  std::vector<std::uint32_t> drawn;
  std::string file;
  Picture canvas;
  if (!canvas.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  {
    auto runner = manySprites(static_cast<int>(state.range(0)));
    engine::World& world = runner->world();
    for (const SDL_FRect& b : coreBoxes(world))
      rects.push_back({static_cast<int>(std::lround(b.x + b.w / 2 - kCoreSide / 2.0f)),
                       static_cast<int>(std::lround(b.y + b.h / 2 - kCoreSide / 2.0f)), kCoreSide,
                       kCoreSide});
    file = world.resources().find(kCore, {".svg"}).value_or("").string();
    engine::Drawer drawer(canvas.renderer);
    drawer.draw(world);
    SDL_RenderFlush(canvas.renderer);
    drawn = canvas.pixels();
  }
  const std::optional<engine::Pixels> image = engine::readSvg(file, kCoreSide, kCoreSide);
  SDL_Texture* texture = image ? textureOf(canvas.renderer, *image) : nullptr;
  if (!texture) {
    state.SkipWithError("the core cannot be made into a texture");
    return;
  }
  SDL_Renderer* renderer = canvas.renderer;
  const auto frame = [&] {
    SDL_SetRenderDrawColor(renderer, kSky.r, kSky.g, kSky.b, 255);
    SDL_RenderClear(renderer);
    for (const SDL_Rect& r : rects)
      SDL_RenderCopy(renderer, texture, nullptr, &r);
    SDL_RenderFlush(renderer);
  };
  frame();
  for (auto _ : state)
    frame();
  const std::size_t apart = differing(drawn, canvas.pixels());
  SDL_DestroyTexture(texture);
  if (apart != 0) state.SkipWithError("the picture is not the drawer's");
  state.counters["pixels_apart"] = static_cast<double>(apart);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Baseline_DrawSpritesWithSdl)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Unit(benchmark::kMillisecond);

// ---- stepping ---------------------------------------------------------------------------------------------

// One frame of the busy level per iteration, drawing off. The frames timed are those of the run of frames
// around the busy one that keep every effect running; at the end of the run the level is replayed, untimed,
// to the run's first frame again.
void BM_StepBusyLevel(benchmark::State& state) {
  const BusyFrame& busy = busyFrame();
  if (!busy.found) {
    state.SkipWithError("no frame of any level runs particles, animations and sounds at once");
    return;
  }
  auto runner = replayTo(busy.runStart);
  const int window = std::max(1, busy.runLength - 1);  // the frames after the first one of the run
  int left = window;
  long offRun = 0;  // runs that ended on another frame than expected, or with an effect stopped
  for (auto _ : state) {
    if (!runner) break;
    runner->step();
    if (--left == 0) {
      state.PauseTiming();
      engine::World& world = runner->world();
      if (world.clock().frameCount() != busy.runStart + static_cast<std::uint64_t>(window) ||
          (busy.runLength > 1 && !effectsOf(world).allRunning()))
        ++offRun;
      runner.reset();  // one game world at a time: the game's singletons are per process
      runner = replayTo(busy.runStart);
      left = window;
      state.ResumeTiming();
    }
  }
  if (!runner)
    state.SkipWithError("the replay did not reach the run's first frame");
  else if (offRun != 0)
    state.SkipWithError("the timed frames did not all run every effect");
  state.counters["level"] = busy.level;
  state.counters["run_frames"] = window;
}
BENCHMARK(BM_StepBusyLevel)->Unit(benchmark::kMicrosecond);

void BM_Baseline_StepEmptyWorld(benchmark::State& state) {
  auto runner = makeRunner();
  const std::uint64_t before = runner->world().clock().frameCount();
  for (auto _ : state)
    runner->step();
  if (runner->world().clock().frameCount() - before != static_cast<std::uint64_t>(state.iterations()))
    state.SkipWithError("a step did not run one frame");
  else if (!runner->world().roots().empty())
    state.SkipWithError("the empty world has objects");
}
BENCHMARK(BM_Baseline_StepEmptyWorld)->Unit(benchmark::kMicrosecond);

}  // namespace
