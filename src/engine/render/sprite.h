#pragma once

#include <string>
#include <string_view>

#include "engine/math/math.h"

namespace engine {

class Resources;

// An image as the game places it: its size and pivot. The pixels are read by the drawing front end; the
// headless game needs only the size, for layout and for finding what lies under the pointer.
struct Sprite {
  std::string path;           // resource path without extension: "Sprites/car"
  Vec2 size;                  // pixels (width, height); both above 0
  float pixelsPerUnit = 100;  // pixels per world unit, default 100
  Vec2 pivot = {0.5f, 0.5f};  // fraction of the size from the bottom left, default the centre

  // Size in world units.
  Vec2 worldSize() const { return size * (1.0f / pixelsPerUnit); }
  // The rectangle in the object's local space, before flips: bottom-left and top-right corners, world units.
  Vec2 localMin() const { return {-pivot.x * worldSize().x, -pivot.y * worldSize().y}; }
  Vec2 localMax() const { return localMin() + worldSize(); }
};

// Pixel sizes from file contents; a file that is not understood is a DataError naming `file`.
// SVG: the root element's width and height (px or absolute units), else its viewBox; one of them given with a
// viewBox keeps the viewBox's proportions.
Vec2 readSvgSize(std::string_view text, const std::string& file);
// PNG: the size in the IHDR chunk.
Vec2 readPngSize(std::string_view bytes, const std::string& file);

// Makes Resources load ".svg" and ".png" files as sprites.
void addSpriteLoader(Resources& resources);

}  // namespace engine
