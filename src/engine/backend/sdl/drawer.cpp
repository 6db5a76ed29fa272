#include "engine/backend/sdl/drawer.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <librsvg/rsvg.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/backend/sdl/pixels.h"
#include "engine/backend/sdl/viewport.h"
#include "engine/core/world.h"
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

namespace engine {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kMaxTextureSide = 4096;
constexpr std::uint64_t kKeepFrames = 120;  // a texture not drawn for this many frames is let go
constexpr float kPressedShade = 0.8f;       // a held button's picture is drawn this much darker

Uint8 to8(float v) {
  return static_cast<Uint8>(std::lround(clamp01(v) * 255));
}

// A texture from a cairo image surface (premultiplied ARGB), made straight-alpha for SDL.
SDL_Texture* textureFromPixels(SDL_Renderer* renderer, const Pixels& image) {
  if (image.width <= 0 || image.height <= 0) return nullptr;
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                           image.width, image.height);
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture, nullptr, image.argb.data(), image.width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

// Cairo's pixels are premultiplied; SDL blends straight alpha.
SDL_Texture* textureFromCairo(SDL_Renderer* renderer, cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data || w <= 0 || h <= 0) return nullptr;
  Pixels image{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h))};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t p;
      std::memcpy(&p, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
      image.argb[static_cast<std::size_t>(y * w + x)] = unpremultiply(p);
    }
  return textureFromPixels(renderer, image);
}

void modulate(SDL_Texture* texture, Color c, float alpha) {
  // Opaque white leaves the renderer on its fast path.
  SDL_SetTextureColorMod(texture, to8(c.r), to8(c.g), to8(c.b));
  SDL_SetTextureAlphaMod(texture, to8(c.a * alpha));
}

}  // namespace

struct Drawer::Impl {
  struct Cached {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::uint64_t lastUsed = 0;
  };
  struct Source {
    bool found = false;
    bool svg = false;
    std::string file;
    RsvgHandle* handle = nullptr;  // SVG, parsed once
  };
  using PictureKey = std::tuple<std::string, int, int>;                    // path, drawn size (0, 0 for PNG)
  using LabelKey = std::tuple<std::string, int, std::uint32_t, int, int>;  // text, size, colour, wrap, align

  SDL_Renderer* renderer;
  bool ttf = false;
  bool fontFailed = false;
  std::map<int, TTF_Font*> fonts;
  std::map<std::string, Source> sources;
  std::map<PictureKey, Cached> pictures;
  std::map<LabelKey, Cached> labels;
  std::set<std::string> reported;  // log lines already written once
  std::uint64_t frame = 0;

  // The frame's mapping from game screen pixels to output pixels.
  OutputRect view;
  Vec2 screen;
  float kx = 1, ky = 1;

  explicit Impl(SDL_Renderer* r) : renderer(r) { ttf = TTF_Init() == 0; }

  ~Impl() {
    for (auto& [key, c] : pictures)
      SDL_DestroyTexture(c.texture);
    for (auto& [key, c] : labels)
      SDL_DestroyTexture(c.texture);
    for (auto& [path, s] : sources)
      if (s.handle) g_object_unref(s.handle);
    for (auto& [size, font] : fonts)
      TTF_CloseFont(font);
    if (ttf) TTF_Quit();
  }

  void reportOnce(World& world, const std::string& line) {
    if (reported.insert(line).second) world.log().warning(line);
  }

  Vec2 toOutput(Vec2 s) const { return {view.x + s.x * kx, view.y + (screen.y - s.y) * ky}; }

  Source& source(World& world, const std::string& path) {
    auto [it, added] = sources.try_emplace(path);
    Source& s = it->second;
    if (!added) return s;
    try {
      if (auto f = world.resources().find(path, {".svg"})) {
        s = {true, true, f->string(), nullptr};
      } else if (auto p = world.resources().find(path, {".png"})) {
        s = {true, false, p->string(), nullptr};
      }
    } catch (const std::exception& e) {
      reportOnce(world, std::string("sprite ") + path + ": " + e.what());
      return s;
    }
    if (!s.found) {
      reportOnce(world, "sprite " + path + ": no .svg or .png file to draw");
      return s;
    }
    if (s.svg) {
      GError* error = nullptr;
      s.handle = rsvg_handle_new_from_file(s.file.c_str(), &error);
      if (!s.handle) {
        reportOnce(world, "sprite " + path + ": the SVG cannot be read: " + (error ? error->message : "?"));
        if (error) g_error_free(error);
        s.found = false;
      }
    }
    return s;
  }

  // The texture of a sprite drawn at w x h output pixels, or nullptr.
  SDL_Texture* picture(World& world, const Sprite& sprite, int w, int h) {
    Source& s = source(world, sprite.path);
    if (!s.found) return nullptr;
    w = std::clamp(w, 1, kMaxTextureSide);
    h = std::clamp(h, 1, kMaxTextureSide);
    const PictureKey key = s.svg ? PictureKey{sprite.path, w, h} : PictureKey{sprite.path, 0, 0};
    auto it = pictures.find(key);
    if (it == pictures.end()) {
      SDL_Texture* texture = s.svg ? rasterise(s, w, h) : readPng(s);
      if (!texture) {
        reportOnce(world, "sprite " + sprite.path + ": cannot be made into a texture");
        s.found = false;
        return nullptr;
      }
      it = pictures.emplace(key, Cached{texture, w, h, frame}).first;
    }
    it->second.lastUsed = frame;
    return it->second.texture;
  }

  SDL_Texture* rasterise(const Source& s, int w, int h) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    GError* error = nullptr;
    SDL_Texture* texture = nullptr;
    if (rsvg_handle_render_document(s.handle, cr, &viewport, &error))
      texture = textureFromCairo(renderer, surface);
    if (error) g_error_free(error);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return texture;
  }

  SDL_Texture* readPng(const Source& s) {
    const std::optional<Pixels> image = engine::readPng(s.file);
    return image ? textureFromPixels(renderer, *image) : nullptr;
  }

  TTF_Font* font(World& world, int size) {
    if (!ttf || fontFailed) return nullptr;
    auto it = fonts.find(size);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(kFontFile, size);
    if (!f) {
      fontFailed = true;
      reportOnce(world, std::string("text: the font ") + kFontFile + " cannot be opened: " + TTF_GetError());
      return nullptr;
    }
    return fonts.emplace(size, f).first->second;
  }

  void fill(const SDL_FRect& rect, Color c, float alpha) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, to8(c.r), to8(c.g), to8(c.b), to8(c.a * alpha));
    SDL_RenderFillRectF(renderer, &rect);
  }

  void drawWorld(World& world, const Camera& camera) {
    const float upp = camera.unitsPerPixel();
    if (upp <= 0) return;
    for (const DrawItem& item : collectDrawList(world)) {
      const SpriteRenderer& r = *item.renderer;
      const Sprite& s = *r.sprite;
      const bool fx = r.flipX != (item.scale.x < 0), fy = r.flipY != (item.scale.y < 0);
      const float w = s.worldSize().x * std::abs(item.scale.x) / upp * kx;
      const float h = s.worldSize().y * std::abs(item.scale.y) / upp * ky;
      if (w < 0.5f || h < 0.5f) continue;
      SDL_Texture* texture =
          picture(world, s, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
      if (!texture) continue;
      // The pivot sits on the object's position; a flip mirrors the picture about it.
      const float px = fx ? 1 - s.pivot.x : s.pivot.x, py = fy ? 1 - s.pivot.y : s.pivot.y;
      const Vec2 at = toOutput(camera.worldToScreen(item.position));
      const SDL_FRect dst{at.x - px * w, at.y - (1 - py) * h, w, h};
      const SDL_FPoint centre{px * w, (1 - py) * h};
      const int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
      modulate(texture, r.color, 1);
      SDL_RenderCopyExF(renderer, texture, nullptr, &dst, -item.rotation, &centre,
                        static_cast<SDL_RendererFlip>(flip));
    }
  }

  void drawParticles(World& world, const Camera& camera) {
    const float upp = camera.unitsPerPixel();
    if (upp <= 0) return;
    for (const auto& root : world.roots())
      for (const ParticleEmitter* e : root->getComponentsInChildren<ParticleEmitter>())
        for (const Particle& p : e->particles()) {
          if (p.color.a <= 0) continue;
          const Vec2 at = toOutput(camera.worldToScreen(p.position));
          const float side = std::max(1.0f, p.size / upp * kx);
          fill({at.x - side / 2, at.y - side / 2, side, side}, p.color, 1);
        }
  }

  SDL_FRect toOutput(const ScreenRect& r) const {
    const Vec2 topLeft = toOutput(Vec2{r.x, r.y + r.height});
    return {topLeft.x, topLeft.y, r.width * kx, r.height * ky};
  }

  void drawImage(World& world, const Image& image, SDL_FRect rect, float alpha, bool pressed) {
    Color c = image.color;
    if (pressed) c = {c.r * kPressedShade, c.g * kPressedShade, c.b * kPressedShade, c.a};
    if (c.a * alpha <= 0) return;
    if (!image.sprite) {
      fill(rect, c, alpha);
      return;
    }
    const Vec2 size = image.sprite->size;
    if (image.preserveAspect && size.x > 0 && size.y > 0) {
      const float k = std::min(rect.w / size.x, rect.h / size.y);
      const float w = size.x * k, h = size.y * k;
      rect = {rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, w, h};
    }
    if (rect.w < 0.5f || rect.h < 0.5f) return;
    SDL_Texture* texture = picture(world, *image.sprite, static_cast<int>(std::lround(rect.w)),
                                   static_cast<int>(std::lround(rect.h)));
    if (!texture) return;
    modulate(texture, c, alpha);
    SDL_RenderCopyF(renderer, texture, nullptr, &rect);
  }

  void drawText(World& world, const Text& text, const Canvas& canvas, SDL_FRect rect, float alpha) {
    if (text.text.empty() || text.color.a * alpha <= 0) return;
    const int size = static_cast<int>(std::lround(text.fontSize * canvas.scale() * kx));
    if (size < 1) return;
    TTF_Font* f = font(world, size);
    if (!f) return;
    const int wrap = std::max(1, static_cast<int>(std::lround(rect.w)));
    const int align = text.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                      : text.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                       : TTF_WRAPPED_ALIGN_CENTER;
    const std::uint32_t rgb = (std::uint32_t{to8(text.color.r)} << 16) |
                              (std::uint32_t{to8(text.color.g)} << 8) | std::uint32_t{to8(text.color.b)};
    const LabelKey key{text.text, size, rgb, wrap, align};
    auto it = labels.find(key);
    if (it == labels.end()) {
      TTF_SetFontWrappedAlign(f, align);
      const SDL_Color colour{to8(text.color.r), to8(text.color.g), to8(text.color.b), 255};
      SDL_Surface* surface =
          TTF_RenderUTF8_Blended_Wrapped(f, text.text.c_str(), colour, static_cast<Uint32>(wrap));
      if (!surface) {
        reportOnce(world, std::string("text: cannot be drawn: ") + TTF_GetError());
        return;
      }
      SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
      const int w = surface->w, h = surface->h;
      SDL_FreeSurface(surface);
      if (!texture) return;
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      it = labels.emplace(key, Cached{texture, w, h, frame}).first;
    }
    Cached& label = it->second;
    label.lastUsed = frame;
    const float w = static_cast<float>(label.width), h = static_cast<float>(label.height);
    const float x = text.align == TextAlign::Left    ? rect.x
                    : text.align == TextAlign::Right ? rect.x + rect.w - w
                                                     : rect.x + (rect.w - w) / 2;
    const SDL_FRect dst{std::round(x), std::round(rect.y + (rect.h - h) / 2), w, h};
    SDL_SetTextureColorMod(label.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(label.texture, to8(text.color.a * alpha));
    SDL_RenderCopyF(renderer, label.texture, nullptr, &dst);
  }

  void drawCanvases(World& world) {
    std::vector<const Canvas*> canvases;
    for (const auto& root : world.roots())
      for (const Canvas* c : root->getComponentsInChildren<Canvas>())
        if (c->isActiveAndEnabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (const Canvas* canvas : canvases)
      for (const Widget* w : canvas->object().getComponentsInChildren<Widget>()) {
        if (!w->isActiveAndEnabled() || w->canvas() != canvas) continue;  // a nested canvas draws its own
        const SceneObject& o = w->object();
        const float alpha = CanvasGroup::alphaAt(o);
        if (alpha <= 0) continue;
        const SDL_FRect rect = toOutput(w->screenRect());
        const Button* button = o.getComponent<Button>();
        const bool pressed = button && button->isActiveAndEnabled() && button->pressed();
        if (const Image* image = o.getComponent<Image>(); image && image->isActiveAndEnabled())
          drawImage(world, *image, rect, alpha, pressed);
        if (const Text* text = o.getComponent<Text>(); text && text->isActiveAndEnabled())
          drawText(world, *text, *canvas, rect, alpha);
      }
  }

  template <class Map>
  void forgetUnused(Map& map) {
    for (auto it = map.begin(); it != map.end();)
      if (it->second.lastUsed + kKeepFrames < frame) {
        SDL_DestroyTexture(it->second.texture);
        it = map.erase(it);
      } else {
        ++it;
      }
  }

  void draw(World& world) {
    ++frame;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    view = letterbox({static_cast<float>(ow), static_cast<float>(oh)});
    screen = world.screenSize();
    kx = screen.x > 0 ? view.width / screen.x : 1;
    ky = screen.y > 0 ? view.height / screen.y : 1;

    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect clip{static_cast<int>(std::lround(view.x)), static_cast<int>(std::lround(view.y)),
                        static_cast<int>(std::lround(view.width)),
                        static_cast<int>(std::lround(view.height))};
    if (clip.w <= 0 || clip.h <= 0) return;
    SDL_RenderSetClipRect(renderer, &clip);

    const Camera* camera = Camera::main(world);
    const Color background = camera ? camera->background : Color{0, 0, 0, 1};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, to8(background.r), to8(background.g), to8(background.b), 255);
    SDL_RenderFillRect(renderer, &clip);
    if (camera) {
      drawWorld(world, *camera);
      drawParticles(world, *camera);
    }
    drawCanvases(world);
    SDL_RenderSetClipRect(renderer, nullptr);
    forgetUnused(pictures);
    forgetUnused(labels);
  }
};

Drawer::Drawer(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>(renderer)) {}
Drawer::~Drawer() = default;

void Drawer::draw(World& world) {
  impl_->draw(world);
}

}  // namespace engine
