#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/pixels.h"
#include "engine/math/math.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class World;

// A text as the last frame drew it: where its letters and their outline landed in the output, in pixels from
// the top left, and in what colours. For checks of what the player can read.
struct DrawnText {
  std::string path;  // of the text's object
  std::string text;
  float x = 0, y = 0, width = 0, height = 0;  // what its letters and outline cover
  Color color;                                // of the letters, alpha as drawn (times the canvas groups')
  Color outlineColor;                         // when outline > 0
  float outline = 0;                          // output pixels
  // Something drawn later (an image or another text) lies over part of it: a panel over the screen, say.
  bool covered = false;
  int order = 0;  // among the frame's texts and pictures, in drawing order
};

// A picture as the last frame drew it: a world sprite or a UI image, its box in output pixels from the top
// left (before rotation), for checks that the interface leaves the scene in view.
struct DrawnPicture {
  enum class Kind { Sprite, Image };
  Kind kind = Kind::Sprite;
  std::string path;  // of the object that carries it
  float x = 0, y = 0, width = 0, height = 0;
  float alpha = 1;      // as drawn, the canvas groups' included: under 1, what lies below shows through
  bool button = false;  // a UI image on a button's own object: the face the pointer presses
  int order = 0;        // among the frame's texts and pictures, in drawing order
};

// Draws frames of a world into an SDL renderer: the main camera's background, the world's sprites and sprite
// shapes in drawing order, the particles, the 2D lights as additive glows, then every active canvas's
// widgets. The game's screen (world.screenSize()) is fitted 9:16 into the renderer's output with black bars.
// Textures are made on first use and kept while they are drawn: SVG sprites are rasterised at the size they
// are drawn once that size holds for a few frames (while it changes, a texture of a nearby size is stretched;
// see drawer.cpp), PNG ones at their own size. The sprite textures together stay under a byte budget, the
// least recently drawn going first.
class Drawer {
 public:
  explicit Drawer(SDL_Renderer* renderer);
  ~Drawer();
  Drawer(const Drawer&) = delete;
  Drawer& operator=(const Drawer&) = delete;

  // Draws one frame; presenting it is the caller's.
  void draw(World& world);

  // Sprite textures held now.
  std::size_t cachedPictures() const;
  // Every text the last frame drew, in drawing order.
  const std::vector<DrawnText>& texts() const;
  // Every sprite and image the last frame drew, in drawing order.
  const std::vector<DrawnPicture>& pictures() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A drawer into a picture in memory through SDL's software renderer, with no window. One drawer draws every
// frame, so its textures carry over from frame to frame as they do on the screen.
class OffscreenDrawer {
 public:
  // Throws std::runtime_error when SDL cannot make the picture or its renderer.
  OffscreenDrawer(int width, int height);
  ~OffscreenDrawer();
  OffscreenDrawer(const OffscreenDrawer&) = delete;
  OffscreenDrawer& operator=(const OffscreenDrawer&) = delete;

  void draw(World& world);
  // The last frame drawn.
  Pixels pixels() const;
  const Drawer& drawer() const { return *drawer_; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Drawer> drawer_;
};

}  // namespace engine
