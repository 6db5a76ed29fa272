#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _RsvgHandle RsvgHandle;

namespace engine {

// A picture in memory: 0xAARRGGBB words with straight (not premultiplied) alpha, rows from the top.
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;

  std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y * width + x)]; }
};

// Between premultiplied words (cairo's) and straight ones (SDL's).
std::uint32_t unpremultiply(std::uint32_t argb);
std::uint32_t premultiply(std::uint32_t argb);

// The words of a cairo ARGB32 image surface (premultiplied), made straight; empty when it has no pixels.
Pixels fromCairo(cairo_surface_t* surface);

// The picture files: through cairo and librsvg on the desktop (picture_files.cpp); in the browser, which has
// neither, PNG through SDL2_image and each SVG as the PNG drawn from it when the site was built
// (picture_files_web.cpp).

// PNG files; nothing when the file cannot be read. A write checks every write and the close, leaves no
// partial file, and says why it failed in `error`.
std::optional<Pixels> readPng(const std::string& path);
bool writePng(const Pixels& pixels, const std::string& path, std::string& error);

// An SVG document drawn by librsvg over width x height, stretched from its own size (documentWidth x
// documentHeight); nothing when it cannot be drawn.
std::optional<Pixels> drawSvg(RsvgHandle* handle, double documentWidth, double documentHeight, int width,
                              int height);
// An SVG file drawn over width x height; nothing when it cannot be read or drawn.
std::optional<Pixels> readSvg(const std::string& path, int width, int height);

// An SVG file parsed once, to be drawn at many sizes by drawSvg; nothing (and the reason in `error`) when it
// cannot be read or this build draws no SVG. closeSvg lets it go (nothing is fine).
RsvgHandle* openSvg(const std::string& path, std::string& error);
void closeSvg(RsvgHandle* handle);

// The picture to draw instead of the SVG file at `path` where SVG cannot be drawn: the PNG made from it when
// the game was built, beside it ("Sprite/sun.svg" -> "Sprite/sun.svg.png"). Empty where SVG is drawn.
std::string predrawnSvg(const std::string& path);

}  // namespace engine
