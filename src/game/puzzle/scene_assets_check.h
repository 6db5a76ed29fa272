#pragma once

#include <string>
#include <vector>

#include "game/data/records.h"

namespace engine {
class World;
}

namespace game {

// Checks that everything the scene catalogue names can be made: the background, control-item and scene-item
// templates (and that they carry what the game needs of them), the event-point marker, the attribute buttons
// a cloud scene shows, the sound clips and the hint pictures. One message per problem, with the member path.
// What plays but looks wrong (a control item whose own sprite cannot fade on its way home) goes to
// `warnings`, when given, in the same form. The world supplies the resources and the component registry.
std::vector<std::string> CheckSceneAssets(engine::World& world, const GameLevelData& gld,
                                          std::vector<std::string>* warnings = nullptr);

}  // namespace game
