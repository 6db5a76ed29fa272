#include "engine/backend/sdl/screenshot.h"

#include <cstring>

#include <SDL.h>

#include "engine/backend/sdl/drawer.h"
#include "engine/backend/sdl/pixels.h"
#include "engine/core/world.h"

namespace engine {

bool screenshot(World& world, int width, int height, const std::string& pngPath) {
  if (width <= 0 || height <= 0) {
    world.log().warning("screenshot: {} x {} is not a picture size", width, height);
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    world.log().warning("screenshot: no surface of {} x {}: {}", width, height, SDL_GetError());
    return false;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    world.log().warning("screenshot: no software renderer: {}", SDL_GetError());
    SDL_FreeSurface(surface);
    return false;
  }
  {
    Drawer drawer(renderer);
    drawer.draw(world);
    SDL_RenderFlush(renderer);
  }
  SDL_DestroyRenderer(renderer);

  Pixels pixels{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  SDL_LockSurface(surface);
  for (int y = 0; y < height; ++y)
    std::memcpy(
        &pixels.argb[static_cast<std::size_t>(y * width)],
        static_cast<const unsigned char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
        static_cast<std::size_t>(width) * 4);
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);

  if (!writePng(pixels, pngPath)) {
    world.log().warning("screenshot: cannot write {}", pngPath);
    return false;
  }
  return true;
}

}  // namespace engine
