#pragma once

#include <memory>

struct SDL_Renderer;

namespace engine {

class World;

// Draws frames of a world into an SDL renderer: the main camera's background, the world's sprites in drawing
// order, the particles, then every active canvas's widgets. The game's screen (world.screenSize()) is fitted
// 9:16 into the renderer's output with black bars. Textures are made on first use and kept while they are
// drawn: SVG sprites are rasterised at the size they are drawn, PNG ones at their own size.
class Drawer {
 public:
  explicit Drawer(SDL_Renderer* renderer);
  ~Drawer();
  Drawer(const Drawer&) = delete;
  Drawer& operator=(const Drawer&) = delete;

  // Draws one frame; presenting it is the caller's.
  void draw(World& world);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
