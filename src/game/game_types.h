#pragma once

namespace engine {
class Registry;
}

namespace game {

// The physics layers the game names (an object's "layer" in a layout).
inline constexpr int kSoftGroundLayer = 8;
inline constexpr int kHardGroundLayer = 9;

// Adds every component class of the game to the registry, so that templates and scene layouts can name them.
void registerGameTypes(engine::Registry& registry);

}  // namespace game
