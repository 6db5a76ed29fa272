#pragma once

#include <string>
#include <vector>

#include "game/data/records.h"

namespace engine {
class World;
}

namespace game {

// What a scene catalogue `after` a save has wrong that `before` did not: the problems `mishap validate` finds
// in a catalogue (its checks, and the assets its scenes name) that the save brings, and likewise its warnings
// when asked. What was wrong before (a level naming a scene not yet made) is not the save's doing.
std::vector<std::string> NewCatalogueFaults(engine::World& world, const GameData& gd,
                                            const GameLevelData& before, const GameLevelData& after,
                                            std::vector<std::string>* warnings = nullptr);

}  // namespace game
