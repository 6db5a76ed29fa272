#pragma once

#include <string>

namespace engine {

class World;

// Draws the world's current frame into a picture of width x height pixels (software rendering, no window)
// and writes it as a PNG file. False, with a log line, when it could not.
bool screenshot(World& world, int width, int height, const std::string& pngPath);

}  // namespace engine
