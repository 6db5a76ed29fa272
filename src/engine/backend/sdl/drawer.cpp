#include "engine/backend/sdl/drawer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/backend/sdl/pixels.h"
#include "engine/backend/sdl/viewport.h"
#include "engine/core/presentation.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/light_2d.h"
#include "engine/render/material.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_shape.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/keyboard_focus.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"

namespace engine {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A text with letters the game's font lacks (Chinese, Japanese, Korean: a designer's hint, a log line shown
// in a tool) is drawn with this one, which has them and the Latin letters too. The browser build goes
// without it (its download), and such letters show as boxes there.
constexpr const char* kFallbackFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int kMaxTextureSide = 8192;       // or the renderer's own limit, when lower
constexpr std::uint64_t kKeepFrames = 120;  // a texture not drawn for this many frames is let go
constexpr float kPressedShade = 0.8f;       // a held button's picture is drawn this much darker
constexpr float kPressedScale = 0.94f;      // and this much smaller
constexpr float kHoveredScale = 1.05f;      // a button under the mouse is drawn this much larger
constexpr float kFocusGap = 6;              // reference pixels between a focused button and its ring
constexpr float kFocusBand = 7;             // reference pixels of each of the ring's two bands
// In the software renderer each light's glow is a picture of its own size instead, kept while drawn and
// within this many bytes together (a light whose radius changes every frame makes one a frame).
constexpr std::size_t kGlowBudget = std::size_t{32} << 20;
// Sprite textures beyond this many bytes let the least recently drawn go (never those of the current frame,
// which would be made again at once). Far above what one scene draws.
constexpr std::size_t kPictureBudget = std::size_t{128} << 20;
constexpr int kGlowSide = 256;       // the radial falloff texture every light draws with on a GPU
constexpr int kGlowSegments = 64;    // sides of the polygon a glow is drawn on
constexpr int kMostLightPasses = 4;  // an intensity above 1 adds the glow again, this many times at most
constexpr float kFarOutput = 1e6f;   // output pixels beyond this are not drawable geometry

// SVG sprites are rasterised at the exact size they are drawn: the software renderer copies a texture of its
// own size several times faster than it stretches one. A sprite whose size changes every frame (a tween on
// its scale) would then be rasterised every frame (or every other one, in a slow tween), so a size that is
// new (drawn in fewer than the last kHoldFrames frames in a row) is drawn with a texture of the same sprite
// made for a size at most kNearbySize larger or smaller, stretched; a size that holds gets its own.
constexpr double kNearbySize = 1.1;
constexpr std::uint64_t kHoldFrames = 6;

bool drawable(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) < kFarOutput && std::abs(p.y) < kFarOutput;
}

// Calls `each` with every code point of the UTF-8 text; a byte that starts no well-formed sequence counts
// as U+FFFD.
template <class Each>
void forEachCodePoint(std::string_view text, Each each) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    const std::size_t n = b0 < 0x80           ? 1
                          : (b0 >> 5) == 0x6  ? 2
                          : (b0 >> 4) == 0xE  ? 3
                          : (b0 >> 3) == 0x1E ? 4
                                              : 0;
    Uint32 cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1Fu) : n == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
    bool wellFormed = n != 0 && i + n <= text.size();
    for (std::size_t k = 1; wellFormed && k < n; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      wellFormed = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    each(wellFormed ? cp : Uint32{0xFFFD});
    i += wellFormed ? n : 1;
  }
}

Uint8 to8(float v) {
  return static_cast<Uint8>(std::lround(clamp01(v) * 255));
}

// A texture from straight-alpha pixels, blended and smoothly filtered.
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

void modulate(SDL_Texture* texture, Color c, float alpha) {
  // Opaque white leaves the renderer on its fast path.
  SDL_SetTextureColorMod(texture, to8(c.r), to8(c.g), to8(c.b));
  SDL_SetTextureAlphaMod(texture, to8(c.a * alpha));
}

bool opaque(const Pixels& image) {
  return std::all_of(image.argb.begin(), image.argb.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; });
}

}  // namespace

struct Drawer::Impl {
  struct Cached {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::uint64_t lastUsed = 0;
    SDL_Rect ink{};       // labels: the part of the picture the letters and their outline cover
    bool opaque = false;  // pictures: every pixel opaque, so a plain copy of it needs no blending
    std::size_t bytes() const {
      return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
  };
  struct Source {
    bool found = false;
    bool svg = false;
    std::string file;
    RsvgHandle* handle = nullptr;  // SVG, parsed once
  };
  using PictureKey = std::tuple<std::string, int, int>;  // path, drawn size (0, 0 for PNG)
  // text, size, colour, wrap, align, outline width, outline colour
  using LabelKey = std::tuple<std::string, int, std::uint32_t, int, int, int, std::uint32_t>;

  SDL_Renderer* renderer;
  enum class Face { Main, Fallback };
  bool ttf = false;
  bool fontFailed = false;
  bool fallbackFailed = false;
  bool software = false;  // SDL's software renderer (screenshots, tests, no GPU)
  std::map<std::pair<Face, int>, TTF_Font*> fonts;
  std::unordered_map<std::string, Face> faces;  // the font each text was drawn with
  std::map<std::string, Source> sources;
  std::map<PictureKey, Cached> pictures;
  struct Asked {
    std::uint64_t first = 0, last = 0;  // the frames of the latest run of frames an SVG size was drawn in
  };
  std::map<PictureKey, Asked> askedAt;
  std::size_t pictureBytes = 0;
  std::map<LabelKey, Cached> labels;
  // Larger text (the player's text size): the size each text, wrap width and box height was drawn at.
  std::map<std::tuple<std::string, int, int, int, int>, int> grownSizes;
  std::vector<DrawnText> drawnTexts;        // of the frame
  std::vector<DrawnPicture> drawnPictures;  // of the frame
  SDL_Texture* glow = nullptr;              // white, alpha falling from 1 at the centre to 0 at the edge
  // Software renderer: each glow's own picture by its half side and inner radius in pixels.
  std::map<std::pair<int, int>, Cached> glows;
  std::size_t glowBytes = 0;
  std::vector<SDL_Vertex> glowVertices;  // GPU: every glow of the frame, drawn in one call
  std::vector<int> glowIndices;
  int maxSide = kMaxTextureSide;
  bool glowFailed = false;
  std::set<std::string> reported;  // log lines already written once
  std::uint64_t frame = 0;

  // The frame's mapping from game screen pixels to output pixels.
  OutputRect view;
  Vec2 screen;
  float kx = 1, ky = 1;
  SDL_FRect clipBox{};  // the output's part that the frame draws in; nothing outside it is drawn

  bool inView(const SDL_FRect& box) const {
    return box.x < clipBox.x + clipBox.w && clipBox.x < box.x + box.w && box.y < clipBox.y + clipBox.h &&
           clipBox.y < box.y + box.h;
  }

  explicit Impl(SDL_Renderer* r) : renderer(r) {
    ttf = TTF_Init() == 0;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
      software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
      if (info.max_texture_width > 0) maxSide = std::min(maxSide, info.max_texture_width);
      if (info.max_texture_height > 0) maxSide = std::min(maxSide, info.max_texture_height);
    }
  }

  ~Impl() {
    for (auto& [key, c] : pictures)
      SDL_DestroyTexture(c.texture);
    for (auto& [key, c] : labels)
      SDL_DestroyTexture(c.texture);
    for (auto& [key, c] : glows)
      SDL_DestroyTexture(c.texture);
    if (glow) SDL_DestroyTexture(glow);
    for (auto& [path, s] : sources)
      closeSvg(s.handle);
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
      if (auto f = world.resources().find(path, {".svg", ".png"}))
        s = {true, f->extension() == ".svg", f->string(), nullptr};
    } catch (const std::exception& e) {
      reportOnce(world, std::string("sprite ") + path + ": " + e.what());
      return s;
    }
    if (!s.found) {
      reportOnce(world, "sprite " + path + ": no .svg or .png file to draw");
      return s;
    }
    if (s.svg) {
      // Where SVG cannot be drawn, the picture made from it when the game was built, at one size.
      if (std::string predrawn = predrawnSvg(s.file); !predrawn.empty()) {
        s.svg = false;
        s.file = std::move(predrawn);
        return s;
      }
      std::string error;
      s.handle = openSvg(s.file, error);
      if (!s.handle) {
        reportOnce(world, "sprite " + path + ": the SVG cannot be read: " + error);
        s.found = false;
      }
    }
    return s;
  }

  // The texture of a sprite drawn at w x h output pixels, or nullptr. While the size is new it may be one
  // made for a nearby size (see kNearbySize); the caller stretches it to the size drawn.
  const Cached* picture(World& world, const Sprite& sprite, int w, int h) {
    Source& s = source(world, sprite.path);
    if (!s.found) return nullptr;
    w = std::clamp(w, 1, maxSide);
    h = std::clamp(h, 1, maxSide);
    const PictureKey key = s.svg ? PictureKey{sprite.path, w, h} : PictureKey{sprite.path, 0, 0};
    auto it = pictures.find(key);
    if (it == pictures.end() && s.svg) {
      Asked& asked = askedAt[key];
      if (asked.last + 1 < frame) asked.first = frame;  // a new run of frames at this size
      asked.last = frame;
      if (frame - asked.first < kHoldFrames) it = nearbyPicture(sprite.path, w, h);
    }
    if (it == pictures.end()) {
      const std::optional<Pixels> image =
          s.svg ? drawSvg(s.handle, sprite.size.x, sprite.size.y, std::get<1>(key), std::get<2>(key))
                : engine::readPng(s.file);
      SDL_Texture* texture = image ? textureFromPixels(renderer, *image) : nullptr;
      if (!texture) {
        reportOnce(world, "sprite " + sprite.path + ": cannot be made into a texture");
        s.found = false;
        return nullptr;
      }
      Cached made{texture, image->width, image->height, frame};
      made.opaque = opaque(*image);
      it = pictures.emplace(key, made).first;
      pictureBytes += made.bytes();
      keepInBudget(pictures, pictureBytes, kPictureBudget);
    }
    it->second.lastUsed = frame;
    return &it->second;
  }

  // The closest texture of the sprite whose sides are both within kNearbySize of w x h.
  std::map<PictureKey, Cached>::iterator nearbyPicture(const std::string& path, int w, int h) {
    const auto near = [](int made, int wanted) {
      return made <= wanted * kNearbySize && made * kNearbySize >= wanted;
    };
    auto best = pictures.end();
    int bestDistance = 0;
    for (auto it = pictures.lower_bound({path, 0, 0}); it != pictures.end() && std::get<0>(it->first) == path;
         ++it) {
      const int mw = std::get<1>(it->first), mh = std::get<2>(it->first);
      if (!near(mw, w) || !near(mh, h)) continue;
      const int distance = std::abs(mw - w) + std::abs(mh - h);
      if (best == pictures.end() || distance < bestDistance) {
        best = it;
        bestDistance = distance;
      }
    }
    return best;
  }

  // Lets the least recently drawn textures of a cache go until its bytes fit the budget, keeping those drawn
  // in this frame.
  template <class Map>
  void keepInBudget(Map& map, const std::size_t& bytes, std::size_t budget) {
    while (bytes > budget) {
      auto oldest = map.end();
      for (auto it = map.begin(); it != map.end(); ++it)
        if (it->second.lastUsed < frame &&
            (oldest == map.end() || it->second.lastUsed < oldest->second.lastUsed))
          oldest = it;
      if (oldest == map.end()) return;  // all drawn in this frame
      letGo(map, oldest);
    }
  }

  template <class Map>
  typename Map::iterator letGo(Map& map, typename Map::iterator it) {
    if constexpr (std::is_same_v<Map, decltype(pictures)>) pictureBytes -= it->second.bytes();
    if constexpr (std::is_same_v<Map, decltype(glows)>) glowBytes -= it->second.bytes();
    SDL_DestroyTexture(it->second.texture);
    return map.erase(it);
  }

  TTF_Font* font(World& world, int size, Face face = Face::Main) {
    bool& failed = face == Face::Main ? fontFailed : fallbackFailed;
    if (!ttf || failed) return nullptr;
    auto it = fonts.find({face, size});
    if (it != fonts.end()) return it->second;
    const char* file = face == Face::Main ? kFontFile : kFallbackFontFile;
    TTF_Font* f = TTF_OpenFont(file, size);
    if (!f) {
      failed = true;
      reportOnce(world, std::string("text: the font ") + file + " cannot be opened: " + TTF_GetError() +
                            (face == Face::Fallback ? " (letters the game's font lacks show as boxes)" : ""));
      return nullptr;
    }
    return fonts.emplace(std::make_pair(face, size), f).first->second;
  }

  // The font that draws `text` at `size`: the game's own, unless it lacks letters of the text that the
  // fallback has; the whole text is then drawn with the fallback, so that its lines keep one style.
  TTF_Font* fontFor(World& world, const std::string& text, int size) {
    TTF_Font* main = font(world, size);
    if (!main ||
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      return main;
    auto known = faces.find(text);
    if (known == faces.end()) {
      const auto lacking = [&](TTF_Font* f) {
        int count = 0;
        forEachCodePoint(text, [&](Uint32 cp) { count += cp >= 0x20 && !TTF_GlyphIsProvided32(f, cp); });
        return count;
      };
      const int mainLacks = lacking(main);
      TTF_Font* fallback = mainLacks > 0 ? font(world, size, Face::Fallback) : nullptr;
      const Face face = fallback && lacking(fallback) < mainLacks ? Face::Fallback : Face::Main;
      if (faces.size() > 4096) faces.clear();  // texts that change every second
      known = faces.emplace(text, face).first;
    }
    return known->second == Face::Main ? main : font(world, size, Face::Fallback);
  }

  void fill(const SDL_FRect& rect, Color c, float alpha) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, to8(c.r), to8(c.g), to8(c.b), to8(c.a * alpha));
    SDL_RenderFillRectF(renderer, &rect);
  }

  // Where a picture of `w` x `h` output pixels goes when the point (fx, fy) of it (fractions of its size
  // from the top left) lies on `at`. Drawn at its texture's size give or take rounding, it is drawn at
  // exactly that size on whole pixels: SDL truncates a size and a place to whole pixels, and its software
  // renderer stretches a copy a pixel narrower than its texture (and then blends it the slow way, through a
  // picture of its own), so a sprite 127.99 pixels wide would come out 127 wide and cost three times as
  // much. Pictures drawn at another size keep the exact box.
  static SDL_FRect placed(Vec2 at, float fx, float fy, float w, float h, const Cached& picture) {
    const auto tw = static_cast<float>(picture.width), th = static_cast<float>(picture.height);
    if (std::abs(w - tw) < 0.5f && std::abs(h - th) < 0.5f)
      return {std::round(at.x - fx * tw), std::round(at.y - fy * th), tw, th};
    return {at.x - fx * w, at.y - fy * h, w, h};
  }

  // A copy of a picture, tinted. A plain copy (neither turned nor mirrored) of an opaque picture, not seen
  // through, is made with blending off, which the software renderer does several times faster.
  void copy(const Cached& picture, Color c, float alpha, const SDL_FRect& dst, double angle = 0,
            const SDL_FPoint* centre = nullptr, SDL_RendererFlip flip = SDL_FLIP_NONE) {
    modulate(picture.texture, c, alpha);
    const bool plain = flip == SDL_FLIP_NONE && std::fmod(angle, 360.0) == 0;
    SDL_SetTextureBlendMode(picture.texture, plain && picture.opaque && to8(c.a * alpha) == 255
                                                 ? SDL_BLENDMODE_NONE
                                                 : SDL_BLENDMODE_BLEND);
    if (plain)
      SDL_RenderCopyF(renderer, picture.texture, nullptr, &dst);
    else
      SDL_RenderCopyExF(renderer, picture.texture, nullptr, &dst, angle, centre, flip);
  }

  void drawSprite(World& world, const Camera& camera, const DrawItem& item, float upp) {
    const SpriteRenderer& r = *item.renderer;
    const Sprite& s = *r.sprite;
    const bool fx = r.flipX != (item.scale.x < 0), fy = r.flipY != (item.scale.y < 0);
    const float w = s.worldSize().x * std::abs(item.scale.x) / upp * kx;
    const float h = s.worldSize().y * std::abs(item.scale.y) / upp * ky;
    if (!(w >= 0.5f && h >= 0.5f) || !std::isfinite(w) || !std::isfinite(h)) return;
    const Cached* texture = picture(world, s, static_cast<int>(std::lround(std::min(w, kFarOutput))),
                                    static_cast<int>(std::lround(std::min(h, kFarOutput))));
    if (!texture) return;
    // The pivot sits on the object's position; a flip mirrors the picture about it.
    const float px = fx ? 1 - s.pivot.x : s.pivot.x, py = fy ? 1 - s.pivot.y : s.pivot.y;
    const Vec2 at = toOutput(camera.worldToScreen(item.position));
    const SDL_FRect dst = placed(at, px, 1 - py, w, h, *texture);
    const SDL_FPoint centre{px * dst.w, (1 - py) * dst.h};
    const int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
    const Color tint = tinted(r.color, r.material.get());
    // What a turn can reach: the circle round the pivot through the farthest corner.
    const float reach =
        std::hypot(std::max(centre.x, dst.w - centre.x), std::max(centre.y, dst.h - centre.y));
    const SDL_FRect bounds = item.rotation == 0 ? dst
                                                : SDL_FRect{dst.x + centre.x - reach,
                                                            dst.y + centre.y - reach, 2 * reach, 2 * reach};
    if (to8(tint.a) > 0 && inView(bounds))
      copy(*texture, tint, 1, dst, -item.rotation, &centre, static_cast<SDL_RendererFlip>(flip));
    if (r.color.a > 0)
      drawnPictures.push_back({DrawnPicture::Kind::Sprite, r.object().path(), dst.x, dst.y, dst.w, dst.h,
                               r.color.a, false, drawnOrder()});
  }

  // Triangles, three indices each. SDL's software renderer takes two triangles in a row that share two
  // corners for a rectangle by a loose test, and fills the wrong area for some (a turned square's fan);
  // it gets the triangles one at a time.
  void geometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                const std::vector<int>& indices) {
    const int count = static_cast<int>(vertices.size());
    if (!software) {
      SDL_RenderGeometry(renderer, texture, vertices.data(), count, indices.data(),
                         static_cast<int>(indices.size()));
      return;
    }
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
      SDL_RenderGeometry(renderer, texture, vertices.data(), count, indices.data() + i, 3);
  }

  void drawShape(const Camera& camera, const SpriteShape& shape) {
    const SpriteShape::Mesh mesh = shape.mesh();
    if (mesh.vertices.empty()) return;
    const SceneObject& o = shape.object();
    std::vector<SDL_Vertex> vertices(mesh.vertices.size());
    Vec2 low{kFarOutput, kFarOutput}, high{-kFarOutput, -kFarOutput};
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      const Vec2 at =
          toOutput(camera.worldToScreen(o.transformPoint({mesh.vertices[i].x, mesh.vertices[i].y, 0})));
      if (!drawable(at)) return;
      vertices[i].position = {at.x, at.y};
      low = {std::min(low.x, at.x), std::min(low.y, at.y)};
      high = {std::max(high.x, at.x), std::max(high.y, at.y)};
    }
    if (!inView({low.x, low.y, high.x - low.x + 1, high.y - low.y + 1})) return;
    auto triangles = [&](const std::vector<int>& indices, Color c) {
      if (indices.empty()) return;
      const SDL_Color colour{to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
      // Opaque triangles are written, not blended: the software renderer blends each through a picture of
      // its own.
      SDL_SetRenderDrawBlendMode(renderer, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      for (SDL_Vertex& v : vertices)
        v.color = colour;
      geometry(nullptr, vertices, indices);
    };
    triangles(mesh.fill, tinted(shape.fillColor, shape.material.get()));
    triangles(mesh.edge, tinted(shape.edgeColor, shape.material.get()));
  }

  // Sprites and shapes back to front. Shapes are not in the sprite draw list, so the two are merged here by
  // the same keys: sorting layer, sorting order, then the place in the hierarchy.
  void drawWorld(World& world, const Camera& camera) {
    const float upp = camera.unitsPerPixel();
    if (upp <= 0) return;
    const std::vector<DrawItem> sprites = collectDrawList(world);
    std::vector<const SpriteShape*> shapes;
    for (const auto& root : world.roots())
      for (const SpriteShape* shape : root->getComponentsInChildren<SpriteShape>())
        if (shape->visible()) shapes.push_back(shape);
    if (shapes.empty()) {
      for (const DrawItem& item : sprites)
        drawSprite(world, camera, item, upp);
      return;
    }

    std::unordered_map<const Component*, std::size_t> place;
    for (const auto& root : world.roots())
      for (const Component* c : root->getComponentsInChildren<Component>())
        place.emplace(c, place.size());
    struct Piece {
      int layer, order;
      std::size_t place;
      const DrawItem* sprite;
      const SpriteShape* shape;
    };
    std::vector<Piece> pieces;
    pieces.reserve(sprites.size() + shapes.size());
    for (const DrawItem& item : sprites)
      pieces.push_back(
          {item.renderer->sortingLayer, item.renderer->sortingOrder, place[item.renderer], &item, nullptr});
    for (const SpriteShape* shape : shapes)
      pieces.push_back({shape->sortingLayer, shape->sortingOrder, place[shape], nullptr, shape});
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
      return std::tie(a.layer, a.order, a.place) < std::tie(b.layer, b.order, b.place);
    });
    for (const Piece& piece : pieces)
      if (piece.sprite)
        drawSprite(world, camera, *piece.sprite, upp);
      else
        drawShape(camera, *piece.shape);
  }

  // Made once: white, with alpha 1 at the centre falling smoothly (1 - smoothstep) to 0 at the edge.
  SDL_Texture* glowTexture() {
    if (glow || glowFailed) return glow;
    Pixels image{kGlowSide, kGlowSide, std::vector<std::uint32_t>(std::size_t{kGlowSide} * kGlowSide)};
    const float half = kGlowSide / 2.0f;
    for (int y = 0; y < kGlowSide; ++y)
      for (int x = 0; x < kGlowSide; ++x) {
        const float d = std::min(1.0f, std::hypot(x + 0.5f - half, y + 0.5f - half) / half);
        const float f = 1 - d * d * (3 - 2 * d);
        image.argb[static_cast<std::size_t>(y * kGlowSide + x)] = (std::uint32_t{to8(f)} << 24) | 0xFFFFFFu;
      }
    glow = textureFromPixels(renderer, image);
    glowFailed = !glow;
    if (glow) SDL_SetTextureBlendMode(glow, SDL_BLENDMODE_ADD);
    return glow;
  }

  // One pass of a glow as geometry, into the frame's batch: the inner disc at the texture's centre, then a
  // ring from the inner to the outer radius on which the texture's falloff runs from its centre to its edge.
  void addGlow(Vec2 centre, float inner, float outer, SDL_Color colour) {
    const int first = static_cast<int>(glowVertices.size());
    glowVertices.push_back({{centre.x, centre.y}, colour, {0.5f, 0.5f}});
    const bool disc = inner >= 0.5f;
    for (int i = 0; i < kGlowSegments; ++i) {
      const float a = 2 * 3.14159265f * static_cast<float>(i) / kGlowSegments;
      const float cx = std::cos(a), cy = std::sin(a);
      glowVertices.push_back({{centre.x + inner * cx, centre.y + inner * cy}, colour, {0.5f, 0.5f}});
      glowVertices.push_back(
          {{centre.x + outer * cx, centre.y + outer * cy}, colour, {0.5f + 0.5f * cx, 0.5f + 0.5f * cy}});
    }
    for (int i = 0; i < kGlowSegments; ++i) {
      const int in0 = first + 1 + 2 * i, out0 = in0 + 1;
      const int in1 = first + 1 + 2 * ((i + 1) % kGlowSegments), out1 = in1 + 1;
      if (disc)
        glowIndices.insert(glowIndices.end(), {first, in0, in1, in0, out0, out1, in0, out1, in1});
      else
        glowIndices.insert(glowIndices.end(), {first, out0, out1});
    }
  }

  // The software renderer's glow: a picture 2 x `half` pixels square, white, alpha 1 within `inner` pixels
  // of its centre and falling as the geometry's does (1 - smoothstep) to 0 at `half`. Triangles cost that
  // renderer a division or two a pixel; a copy of a picture of the same size costs a fraction of it.
  const Cached* glowPicture(int half, int inner) {
    const std::pair key{half, inner};
    if (auto it = glows.find(key); it != glows.end()) {
      it->second.lastUsed = frame;
      return &it->second;
    }
    const int side = 2 * half;
    if (side > maxSide) return nullptr;
    Pixels image{side, side, std::vector<std::uint32_t>(static_cast<std::size_t>(side) * side)};
    const float ramp = static_cast<float>(std::max(1, half - inner));
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const float r = std::hypot(static_cast<float>(x - half) + 0.5f, static_cast<float>(y - half) + 0.5f);
        const float d = std::clamp((r - static_cast<float>(inner)) / ramp, 0.0f, 1.0f);
        const float f = 1 - d * d * (3 - 2 * d);
        image.argb[static_cast<std::size_t>(y) * side + x] = (std::uint32_t{to8(f)} << 24) | 0xFFFFFFu;
      }
    SDL_Texture* texture = textureFromPixels(renderer, image);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
    Cached& made = glows.emplace(key, Cached{texture, side, side, frame}).first->second;
    glowBytes += made.bytes();
    keepInBudget(glows, glowBytes, kGlowBudget);
    return &made;
  }

  // The glows of every visible light, over the world and under the canvases. On a GPU they are one batch of
  // triangles over one falloff texture; in the software renderer, copies of each glow's own picture.
  void drawLights(World& world, const Camera& camera) {
    const float upp = camera.unitsPerPixel();
    if (upp <= 0) return;
    glowVertices.clear();
    glowIndices.clear();
    for (const auto& root : world.roots())
      for (const Light2D* light : root->getComponentsInChildren<Light2D>()) {
        if (!light->visible()) continue;
        const SceneObject& o = light->object();
        const float scale = std::abs(o.lossyScale().x) / upp * kx;
        const float outer = light->outerRadius * scale;
        if (!(outer >= 0.5f) || outer > kFarOutput) continue;
        const float inner = std::clamp(light->innerRadius * scale, 0.0f, outer);
        const Vec2 centre = toOutput(camera.worldToScreen(o.position()));
        if (!drawable(centre) || !inView({centre.x - outer, centre.y - outer, 2 * outer, 2 * outer}))
          continue;
        const Cached* picture = nullptr;
        if (software) {
          const int half = static_cast<int>(std::ceil(outer));
          picture = glowPicture(half, static_cast<int>(std::lround(inner)));
        }
        if (!picture && !glowTexture()) return;
        const Color c = light->color;
        for (float left = std::min(light->intensity, static_cast<float>(kMostLightPasses)); left > 0;
             left -= 1) {
          const SDL_Color colour{to8(c.r), to8(c.g), to8(c.b), to8(c.a * std::min(left, 1.0f))};
          if (colour.a == 0) break;
          if (!picture) {
            addGlow(centre, inner, outer, colour);
            continue;
          }
          const float half = static_cast<float>(picture->width / 2);
          const SDL_FRect dst{std::round(centre.x) - half, std::round(centre.y) - half,
                              static_cast<float>(picture->width), static_cast<float>(picture->height)};
          SDL_SetTextureColorMod(picture->texture, colour.r, colour.g, colour.b);
          SDL_SetTextureAlphaMod(picture->texture, colour.a);
          SDL_RenderCopyF(renderer, picture->texture, nullptr, &dst);
        }
      }
    if (!glowIndices.empty()) geometry(glow, glowVertices, glowIndices);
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
      drewImage(image, rect, c.a * alpha);
      return;
    }
    const Vec2 size = image.sprite->size;
    if (image.preserveAspect && size.x > 0 && size.y > 0) {
      const float k = std::min(rect.w / size.x, rect.h / size.y);
      const float w = size.x * k, h = size.y * k;
      rect = {rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, w, h};
    }
    if (rect.w < 0.5f || rect.h < 0.5f) return;
    const Cached* texture = picture(world, *image.sprite, static_cast<int>(std::lround(rect.w)),
                                    static_cast<int>(std::lround(rect.h)));
    if (!texture) return;
    rect = placed({rect.x + rect.w / 2, rect.y + rect.h / 2}, 0.5f, 0.5f, rect.w, rect.h, *texture);
    copy(*texture, c, alpha, rect);
    drewImage(image, rect, c.a * alpha);
  }

  void drewImage(const Image& image, const SDL_FRect& rect, float alpha) {
    drawnPictures.push_back({DrawnPicture::Kind::Image, image.object().path(), rect.x, rect.y, rect.w, rect.h,
                             alpha, image.object().getComponent<Button>() != nullptr, drawnOrder()});
    cover(rect);
  }

  int drawnOrder() const { return static_cast<int>(drawnTexts.size() + drawnPictures.size()); }

  // Marks the texts drawn so far that `rect` lies over.
  void cover(const SDL_FRect& rect) {
    for (DrawnText& t : drawnTexts)
      if (rect.x < t.x + t.width && t.x < rect.x + rect.w && rect.y < t.y + t.height && t.y < rect.y + rect.h)
        t.covered = true;
  }

  // The smallest rectangle that holds every pixel of a label that is not fully transparent.
  static SDL_Rect inkOf(SDL_Surface* surface) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return {0, 0, surface->w, surface->h};
    int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
    for (int y = 0; y < argb->h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch);
      for (int x = 0; x < argb->w; ++x)
        if (row[x] >> 24) {
          x0 = std::min(x0, x), x1 = std::max(x1, x);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    SDL_FreeSurface(argb);
    return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }

  // The label with an outline of `r` pixels: the letters in the edge colour stamped round two circles, the
  // letters themselves over them. Stamping the same wrapped layout keeps every line in register, which an
  // outlined font's own rendering does not (its lines grow apart). Frees `fill`; nullptr on failure.
  static SDL_Surface* outlined(TTF_Font* f, const Text& text, SDL_Surface* fill, SDL_Color edgeColour,
                               int wrap, int r) {
    SDL_Surface* edge =
        TTF_RenderUTF8_Blended_Wrapped(f, text.text.c_str(), edgeColour, static_cast<Uint32>(wrap));
    SDL_Surface* out = edge ? SDL_CreateRGBSurfaceWithFormat(0, fill->w + 2 * r, fill->h + 2 * r, 32,
                                                             SDL_PIXELFORMAT_ARGB8888)
                            : nullptr;
    if (out) {
      // Transparent edge colour underneath, so that blending leaves no dark fringe round a light edge.
      SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, edgeColour.r, edgeColour.g, edgeColour.b, 0));
      SDL_SetSurfaceBlendMode(edge, SDL_BLENDMODE_BLEND);
      SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
      for (const float radius : {static_cast<float>(r), r / 2.0f}) {
        const int steps = std::max(8, static_cast<int>(std::ceil(2 * 3.14159265f * radius)));
        for (int i = 0; i < steps; ++i) {
          const float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(steps);
          SDL_Rect at{r + static_cast<int>(std::lround(radius * std::cos(a))),
                      r + static_cast<int>(std::lround(radius * std::sin(a))), edge->w, edge->h};
          SDL_BlitSurface(edge, nullptr, out, &at);
        }
      }
      SDL_Rect at{r, r, fill->w, fill->h};
      SDL_BlitSurface(fill, nullptr, out, &at);
    }
    if (edge) SDL_FreeSurface(edge);
    SDL_FreeSurface(fill);
    return out;
  }

  // The size a text is drawn at when the player asked for larger text: the authored size times the scale,
  // or, where that would not fit its box (its letters wider or taller than the box, or broken into more
  // lines than fit), the largest size between the two that does.
  int grownSize(World& world, const Text& text, int authored, int wrap, const SDL_FRect& rect) {
    const float scale = Presentation::current(world).textScale;
    if (scale <= 1) return authored;
    const int wanted = static_cast<int>(std::lround(static_cast<float>(authored) * scale));
    const int boxH = static_cast<int>(std::lround(rect.h));
    const auto key = std::make_tuple(text.text, authored, wanted, wrap, boxH);
    if (const auto it = grownSizes.find(key); it != grownSizes.end()) return it->second;
    int chosen = authored;
    constexpr int kSteps = 6;
    constexpr std::size_t kMaxGrownSizes = 4096;
    for (int step = 0; step < kSteps; ++step) {
      const int size = wanted - (wanted - authored) * step / kSteps;
      TTF_Font* f = fontFor(world, text.text, size);
      if (!f) break;
      SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
          f, text.text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
      if (!surface) break;
      const SDL_Rect ink = inkOf(surface);
      SDL_FreeSurface(surface);
      if (ink.w <= wrap && ink.h <= boxH) {
        chosen = size;
        break;
      }
    }
    if (grownSizes.size() > kMaxGrownSizes) grownSizes.clear();  // texts that change every second
    grownSizes.emplace(key, chosen);
    return chosen;
  }

  void drawText(World& world, const Text& text, const Canvas& canvas, SDL_FRect rect, float alpha) {
    if (text.text.empty() || text.color.a * alpha <= 0) return;
    const int authored = static_cast<int>(std::lround(text.fontSize * canvas.scale() * kx));
    if (authored < 1) return;
    const int wrap = std::max(1, static_cast<int>(std::lround(rect.w)));
    const int size = grownSize(world, text, authored, wrap, rect);
    TTF_Font* f = fontFor(world, text.text, size);
    if (!f) return;
    const int align = text.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                      : text.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                       : TTF_WRAPPED_ALIGN_CENTER;
    const auto packed = [](Color c) {
      return (std::uint32_t{to8(c.r)} << 16) | (std::uint32_t{to8(c.g)} << 8) | std::uint32_t{to8(c.b)};
    };
    const float outlinePixels = text.outlineWidth() * canvas.scale() * kx;
    const int r = outlinePixels > 0 ? std::max(1, static_cast<int>(std::lround(outlinePixels))) : 0;
    const Color edge = text.outlineColour();
    const LabelKey key{text.text, size, packed(text.color), wrap, align, r, r > 0 ? packed(edge) : 0};
    auto it = labels.find(key);
    if (it == labels.end()) {
      TTF_SetFontWrappedAlign(f, align);
      const SDL_Color colour{to8(text.color.r), to8(text.color.g), to8(text.color.b), 255};
      SDL_Surface* surface =
          TTF_RenderUTF8_Blended_Wrapped(f, text.text.c_str(), colour, static_cast<Uint32>(wrap));
      if (surface && r > 0)
        surface = outlined(f, text, surface, {to8(edge.r), to8(edge.g), to8(edge.b), 255}, wrap, r);
      if (!surface) {
        reportOnce(world, std::string("text: cannot be drawn: ") + TTF_GetError());
        return;
      }
      SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
      const int w = surface->w, h = surface->h;
      const SDL_Rect ink = inkOf(surface);
      SDL_FreeSurface(surface);
      if (!texture) return;
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      it = labels.emplace(key, Cached{texture, w, h, frame, ink}).first;
    }
    Cached& label = it->second;
    label.lastUsed = frame;
    const float w = static_cast<float>(label.width), h = static_cast<float>(label.height);
    // The letters keep their place in the rectangle; the outline reaches past its edges.
    const float x = text.align == TextAlign::Left    ? rect.x - static_cast<float>(r)
                    : text.align == TextAlign::Right ? rect.x + rect.w - w + static_cast<float>(r)
                                                     : rect.x + (rect.w - w) / 2;
    const SDL_FRect dst{std::round(x), std::round(rect.y + (rect.h - h) / 2), w, h};
    SDL_SetTextureColorMod(label.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(label.texture, to8(text.color.a * alpha));
    SDL_RenderCopyF(renderer, label.texture, nullptr, &dst);
    const SDL_FRect ink{dst.x + static_cast<float>(label.ink.x), dst.y + static_cast<float>(label.ink.y),
                        static_cast<float>(label.ink.w), static_cast<float>(label.ink.h)};
    cover(ink);
    Color shown = text.color;
    shown.a *= alpha;
    drawnTexts.push_back({text.object().path(), text.text, ink.x, ink.y, ink.w, ink.h, shown, edge,
                          static_cast<float>(r), false, drawnOrder()});
  }

  // A button under the mouse is drawn a little larger and a held one a little smaller, with everything drawn
  // inside it (its label), around the button's centre. Only the picture moves: the pointer test keeps the
  // button's own rectangle, so the feedback cannot make a press miss.
  SDL_FRect withButtonLook(const SceneObject& o, SDL_FRect rect) const {
    const Button* button = o.getComponentInParent<Button>();
    if (!button || !button->isActiveAndEnabled()) return rect;
    const Button::Look look = button->look();
    if (look == Button::Look::Normal) return rect;
    const float k = look == Button::Look::Pressed ? kPressedScale : kHoveredScale;
    const Widget* face = button->object().getComponent<Widget>();
    if (!face) return rect;
    const SDL_FRect b = toOutput(face->screenRect());
    const float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    return {cx + (rect.x - cx) * k, cy + (rect.y - cy) * k, rect.w * k, rect.h * k};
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
        SDL_FRect rect = toOutput(w->screenRect());
        const Button* button = o.getComponent<Button>();
        const bool pressed = button && button->isActiveAndEnabled() && button->pressed();
        rect = withButtonLook(o, rect);
        if (const Image* image = o.getComponent<Image>(); image && image->isActiveAndEnabled())
          drawImage(world, *image, rect, alpha, pressed);
        if (const Text* text = o.getComponent<Text>(); text && text->isActiveAndEnabled())
          drawText(world, *text, *canvas, rect, alpha);
      }
  }

  // The keyboard's focus: a bright band inside a dark one round the button, so that it shows on light and
  // dark screens alike.
  void drawFocus(const World& world) {
    const KeyboardFocus* keys = KeyboardFocus::find(world);
    const Button* button = keys ? keys->focused() : nullptr;
    const Widget* face = button ? button->object().getComponent<Widget>() : nullptr;
    const Canvas* canvas = face ? face->canvas() : nullptr;
    if (!canvas) return;
    const SDL_FRect r = toOutput(face->screenRect());
    const float k = canvas->scale() * kx;
    const auto band = [&](float inset, float width, SDL_Color c) {
      const float x = r.x - inset, y = r.y - inset, w = r.w + 2 * inset, h = r.h + 2 * inset;
      const SDL_FRect sides[] = {
          {x, y, w, width}, {x, y + h - width, w, width}, {x, y, width, h}, {x + w - width, y, width, h}};
      SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectsF(renderer, sides, 4);
    };
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    band((kFocusGap + 2 * kFocusBand) * k, kFocusBand * k, {25, 25, 40, 230});
    band((kFocusGap + kFocusBand) * k, kFocusBand * k, {255, 214, 40, 255});
  }

  template <class Map>
  void forgetUnused(Map& map) {
    for (auto it = map.begin(); it != map.end();)
      it = it->second.lastUsed + kKeepFrames < frame ? letGo(map, it) : std::next(it);
  }

  void draw(World& world) {
    ++frame;
    drawnTexts.clear();
    drawnPictures.clear();
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    view = letterbox({static_cast<float>(ow), static_cast<float>(oh)});
    screen = world.screenSize();
    kx = screen.x > 0 ? view.width / screen.x : 1;
    ky = screen.y > 0 ? view.height / screen.y : 1;

    SDL_RenderSetClipRect(renderer, nullptr);
    const SDL_Rect clip{static_cast<int>(std::lround(view.x)), static_cast<int>(std::lround(view.y)),
                        static_cast<int>(std::lround(view.width)),
                        static_cast<int>(std::lround(view.height))};
    // The bars, when there are any; the picture itself is filled with the background below.
    if (clip.x > 0 || clip.y > 0 || clip.w < ow || clip.h < oh) {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
    }
    if (clip.w <= 0 || clip.h <= 0) return;
    SDL_RenderSetClipRect(renderer, &clip);
    clipBox = {static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.w),
               static_cast<float>(clip.h)};

    const Camera* camera = Camera::main(world);
    const Color background = camera ? camera->background : Color{0, 0, 0, 1};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, to8(background.r), to8(background.g), to8(background.b), 255);
    SDL_RenderFillRect(renderer, &clip);
    if (camera) {
      drawWorld(world, *camera);
      drawParticles(world, *camera);
      drawLights(world, *camera);
    }
    drawCanvases(world);
    drawFocus(world);
    SDL_RenderSetClipRect(renderer, nullptr);
    forgetUnused(pictures);
    forgetUnused(labels);
    forgetUnused(glows);
    std::erase_if(askedAt, [this](const auto& a) { return a.second.last + kKeepFrames < frame; });
  }
};

Drawer::Drawer(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>(renderer)) {}
Drawer::~Drawer() = default;

void Drawer::draw(World& world) {
  impl_->draw(world);
}

std::size_t Drawer::cachedPictures() const {
  return impl_->pictures.size();
}

const std::vector<DrawnText>& Drawer::texts() const {
  return impl_->drawnTexts;
}

const std::vector<DrawnPicture>& Drawer::pictures() const {
  return impl_->drawnPictures;
}

OffscreenDrawer::OffscreenDrawer(int width, int height) {
  if (width <= 0 || height <= 0) throw std::runtime_error("offscreen drawer: not a picture size");
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) throw std::runtime_error(std::string("offscreen drawer: no surface: ") + SDL_GetError());
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    SDL_FreeSurface(surface_);
    throw std::runtime_error(std::string("offscreen drawer: no software renderer: ") + SDL_GetError());
  }
  drawer_ = std::make_unique<Drawer>(renderer_);
}

OffscreenDrawer::~OffscreenDrawer() {
  drawer_.reset();  // its textures go before their renderer
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

void OffscreenDrawer::draw(World& world) {
  drawer_->draw(world);
  SDL_RenderFlush(renderer_);
}

Pixels OffscreenDrawer::pixels() const {
  const int w = surface_->w, h = surface_->h;
  Pixels out{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h))};
  SDL_LockSurface(surface_);
  for (int y = 0; y < h; ++y)
    std::memcpy(&out.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)],
                static_cast<const unsigned char*>(surface_->pixels) +
                    static_cast<std::ptrdiff_t>(y) * surface_->pitch,
                static_cast<std::size_t>(w) * 4);
  SDL_UnlockSurface(surface_);
  return out;
}

}  // namespace engine
