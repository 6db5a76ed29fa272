#pragma once

#include <string>

namespace engine {

class World;

// Draws the world's current frame into a picture of width x height pixels (software rendering, no window)
// and writes it as a PNG file. False, with a log line, when it could not.
bool screenshot(World& world, int width, int height, const std::string& pngPath);
// The same at the world's screen size (1080 x 1920 headless).
bool screenshot(World& world, const std::string& pngPath);

}  // namespace engine
