#pragma once

#include <string>
#include <vector>

#include "game/data/records.h"

namespace game {

// What saving one scene record would make of the scene catalogue, worked out without changing it, so that
// a save that is refused leaves the catalogue in memory and on disk exactly as it was.
struct ScenePlacement {
  enum class Outcome {
    Added,       // the id was new
    Replaced,    // overwrite of a scene with the same id
    IdTaken,     // a plain save of an id the catalogue already holds
    IdsNotARun,  // the ids would not run 1..N: the catalogue is ordered by id and found by position
  };
  Outcome outcome = Outcome::Added;
  // Added and Replaced: the catalogue after the save, its scenes ordered by id, its id map built.
  GameLevelData catalogue;
  // IdsNotARun: the ids of 1..N that no scene would have, and the ids that lie outside 1..N.
  std::vector<int> missingIds;
  std::vector<int> strayIds;
  int sceneCount = 0;  // N: the scenes the catalogue would hold

  bool saves() const { return outcome == Outcome::Added || outcome == Outcome::Replaced; }
  // IdsNotARun, for a designer: "the scene ids would not run from 1 to 6: 5 is missing, 7 lies outside".
  std::string idsMessage() const;
};

// Puts `record` into the scenes of `gld` by id (with isCover, over a scene of the same id), then lists them
// by id. The catalogue's id map decides which record an id stands for (the last of a repeated id).
ScenePlacement PlaceScene(const GameLevelData& gld, const SceneData& record, bool isCover);

}  // namespace game
