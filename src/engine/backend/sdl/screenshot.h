#pragma once

#include <string>
#include <vector>

#include "engine/backend/sdl/drawer.h"

namespace engine {

class World;

// Draws the world's current frame into a picture of width x height pixels (software rendering, no window)
// and writes it as a PNG file. False, with a log line, when it could not.
bool screenshot(World& world, int width, int height, const std::string& pngPath);
// The same at the world's screen size (1080 x 1920 headless).
bool screenshot(World& world, const std::string& pngPath);
// What a picture shows, for checks: its texts and pictures, as Drawer::texts() and pictures() give them.
struct DrawnFrame {
  std::vector<DrawnText> texts;
  std::vector<DrawnPicture> pictures;
};
// The same, also handing back what the picture shows (`drawn` is replaced).
bool screenshot(World& world, const std::string& pngPath, DrawnFrame& drawn);

}  // namespace engine
