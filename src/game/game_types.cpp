#include "game/game_types.h"

#include "engine/core/registry.h"

namespace game {

void registerGameTypes(engine::Registry& registry) {
  (void)registry;  // the game's components register here as they arrive
}

}  // namespace game
