#include <SDL.h>
#include <SDL_image.h>

#include "engine/backend/sdl/pixels.h"

// Picture files in the browser, which has neither cairo nor librsvg: PNG read by SDL2_image, and every SVG
// drawn to a PNG beside it when the site was built (scripts/web), at the size a phone's screen shows it.
namespace engine {

std::optional<Pixels> readPng(const std::string& path) {
  SDL_Surface* read = IMG_Load(path.c_str());
  if (!read) return std::nullopt;
  // One layout for every kind of PNG (grey, without alpha): straight 0xAARRGGBB words.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(read);
  if (!argb) return std::nullopt;
  std::optional<Pixels> out;
  if (argb->w > 0 && argb->h > 0 && SDL_LockSurface(argb) == 0) {
    Pixels p{argb->w, argb->h, std::vector<std::uint32_t>(static_cast<std::size_t>(argb->w) * argb->h)};
    for (int y = 0; y < argb->h; ++y) {
      const auto* row = static_cast<const std::uint32_t*>(static_cast<const void*>(
          static_cast<const Uint8*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch));
      std::copy(row, row + argb->w, p.argb.begin() + static_cast<std::ptrdiff_t>(y) * argb->w);
    }
    SDL_UnlockSurface(argb);
    out = std::move(p);
  }
  SDL_FreeSurface(argb);
  return out;
}

// The browser keeps no picture files of the game's own: screenshots are taken on the desktop.
bool writePng(const Pixels&, const std::string&, std::string& error) {
  error = "this build writes no pictures";
  return false;
}

std::optional<Pixels> drawSvg(RsvgHandle*, double, double, int, int) {
  return std::nullopt;
}

// At the size it was drawn when the site was built, not the one asked.
std::optional<Pixels> readSvg(const std::string& path, int, int) {
  return readPng(predrawnSvg(path));
}

RsvgHandle* openSvg(const std::string&, std::string& error) {
  error = "this build draws no SVG";
  return nullptr;
}

void closeSvg(RsvgHandle*) {}

std::string predrawnSvg(const std::string& path) {
  return path + ".png";
}

}  // namespace engine
