#pragma once

#include <string>
#include <vector>

#include "game/data/records.h"

namespace engine {
class Resources;
}

namespace game {

// Everything in the catalogues that the game takes for granted but never checks at load (bad indices fail
// only when the scene is built or the event plays). One line per fault, naming the file and the member path:
//   game_level_data: sceneData[3].eventPoints[1].tiggerEvents[0].animaList[2].itemIndex is 7, but the scene
//   has 5 sceneItems
// Empty when all is well.
std::vector<std::string> CheckCatalogues(const GameData& gd, const GameLevelData& gld);

// Reads both catalogues from the resources as the game does and checks them; a catalogue that cannot be read
// (missing, not JSON, a member of the wrong kind, an empty level catalogue) is reported as a line too, and
// what could be read is still checked.
std::vector<std::string> CheckCatalogues(engine::Resources& resources);

}  // namespace game
