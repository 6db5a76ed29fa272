/*
 * Works out a save on a map from id to record pointer and copies scenes only once the outcome is
 * settled, so the given catalogue is never touched.
 */
#include "game/authoring/scene_placement.h"

#include <map>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace game {

ScenePlacement PlaceScene(const GameLevelData& gld, const SceneData& record, bool isCover) {
  ScenePlacement placement;
  std::map<int, const SceneData*> byId;
  // An id whose position lies past the end of the list is left out.
  for (const auto& [id, position] : gld.sceneDataDict)
    if (position < gld.sceneData.size()) byId[id] = &gld.sceneData[position];

  // emplace leaves an existing entry alone, which is how a taken id shows.
  const auto [it, fresh] = byId.emplace(record.id, &record);
  if (!fresh) {
    if (!isCover) {
      placement.outcome = ScenePlacement::Outcome::IdTaken;
      return placement;
    }
    it->second = &record;
    placement.outcome = ScenePlacement::Outcome::Replaced;
  }

  const int n = static_cast<int>(byId.size());
  placement.sceneCount = n;
  for (int id = 1; id <= n; ++id)
    if (!byId.contains(id)) placement.missingIds.push_back(id);
  for (const auto& [id, scene] : byId)
    if (id < 1 || id > n) placement.strayIds.push_back(id);
  // Checking the missing ids is enough: n distinct ids that cover 1..n leave none outside. Ids 1,
  // 2 and 4 give n = 3, with 3 missing and 4 stray.
  if (!placement.missingIds.empty()) {
    placement.outcome = ScenePlacement::Outcome::IdsNotARun;
    return placement;
  }

  placement.catalogue.sceneData.reserve(byId.size());
  // The map runs in ascending order, so id k lands at position k - 1.
  for (const auto& [id, scene] : byId)
    placement.catalogue.sceneData.push_back(*scene);
  placement.catalogue.Init();
  return placement;
}

std::string ScenePlacement::idsMessage() const {
  std::string text = fmt::format("the scene ids would not run from 1 to {}: {} {} missing", sceneCount,
                                 fmt::join(missingIds, ", "), missingIds.size() == 1 ? "is" : "are");
  if (!strayIds.empty())
    text += fmt::format(", {} {} outside", fmt::join(strayIds, ", "), strayIds.size() == 1 ? "lies" : "lie");
  return text;
}

}  // namespace game
