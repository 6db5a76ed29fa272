/*
 * Renders a world off screen and saves the result as a PNG. The public overloads differ only in
 * where the size comes from and whether the drawn texts and pictures are handed back; all go
 * through draw, which logs a warning whenever it returns false.
 */
#include "engine/backend/sdl/screenshot.h"

#include <stdexcept>

#include "engine/backend/sdl/drawer.h"
#include "engine/backend/sdl/pixels.h"
#include "engine/core/world.h"
#include "engine/io/output_file.h"

namespace engine {

namespace {

bool draw(World& world, int width, int height, const std::string& pngPath, DrawnFrame* drawn) {
  if (width <= 0 || height <= 0) {
    world.log().warning("screenshot: {} x {} is not a picture size", width, height);
    return false;
  }
  Pixels pixels;
  // Only std::runtime_error becomes a warning; other exceptions pass to the caller.
  try {
    OffscreenDrawer drawer(width, height);
    drawer.draw(world);
    pixels = drawer.pixels();
    // Set before the path is checked, so the caller has it even when the file is refused or cannot
    // be written.
    if (drawn) *drawn = {drawer.drawer().texts(), drawer.drawer().pictures()};
  } catch (const std::runtime_error& e) {
    world.log().warning("screenshot: {}", e.what());
    return false;
  }
  if (const std::string refused = notAnOutputFile(pngPath); !refused.empty()) {
    world.log().warning("screenshot: cannot write {}: it {}", pngPath, refused);
    return false;
  }
  std::string error;
  if (!writePng(pixels, pngPath, error)) {
    world.log().warning("screenshot: cannot write {}: {}", pngPath, error);
    return false;
  }
  return true;
}

}  // namespace

bool screenshot(World& world, int width, int height, const std::string& pngPath) {
  return draw(world, width, height, pngPath, nullptr);
}

bool screenshot(World& world, const std::string& pngPath) {
  const Vec2 size = world.screenSize();
  // The casts drop any fraction: 1080.9 becomes 1080.
  return draw(world, static_cast<int>(size.x), static_cast<int>(size.y), pngPath, nullptr);
}

bool screenshot(World& world, const std::string& pngPath, DrawnFrame& drawn) {
  const Vec2 size = world.screenSize();
  return draw(world, static_cast<int>(size.x), static_cast<int>(size.y), pngPath, &drawn);
}

}  // namespace engine
