#pragma once

namespace engine {
class Registry;
}

namespace game {

// The scene's look that acts on its own: the time of day and its colour setters, the light flicker, the
// night-only sprites, and objects pinned to sprite shapes.
void registerEnvironmentLookTypes(engine::Registry& registry);

}  // namespace game
