#pragma once

namespace engine {
class Registry;
}

namespace game {

// Adds every component class of the game to the registry, so that templates and scene layouts can name them.
void registerGameTypes(engine::Registry& registry);

}  // namespace game
