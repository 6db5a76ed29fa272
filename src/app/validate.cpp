#include "app/validate.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/backend/headless/headless_runner.h"
#include "engine/io/resources.h"
#include "game/data/captions.h"
#include "game/data/catalogue_check.h"
#include "game/data/data_manager.h"
#include "game/game_types.h"
#include "game/puzzle/scene_assets_check.h"
#include "game/scene_needs.h"

namespace app {

std::vector<std::string> validateResources(const std::string& resources, std::vector<std::string>* warnings) {
  engine::WorldOptions options;
  options.resourcesRoot = resources;
  options.logToStderr = false;
  engine::HeadlessRunner runner(std::move(options));
  game::registerGameTypes(runner.world().registry());
  auto problems = game::CheckCatalogues(runner.world().resources());
  try {
    if (const auto gld = game::DataManager::GetInstance().ReadObject<game::GameLevelData>(
            runner.world().resources(), "game_level_data"))
      for (auto& p : game::CheckSceneAssets(runner.world(), *gld, warnings))
        problems.push_back(std::move(p));
  } catch (const std::exception&) {
    // Already reported by the catalogue check.
  }
  // The captions of the sound cues, against the cues the scenes play. Without a table the game plays on with
  // no captions; a table that cannot be read is a fault of its own.
  try {
    const auto table = game::CaptionTable::load(runner.world().resources());
    try {
      if (const auto gld = game::DataManager::GetInstance().ReadObject<game::GameLevelData>(
              runner.world().resources(), "game_level_data"))
        for (auto& p : game::CheckCaptions(table, *gld, warnings))
          problems.push_back(std::move(p));
    } catch (const std::exception&) {
      // Already reported by the catalogue check.
    }
  } catch (const engine::ResourceError& e) {
    if (warnings) warnings->push_back(std::string(e.what()) + "; the captions show nothing");
  } catch (const std::exception& e) {
    problems.emplace_back(e.what());
  }
  // After the catalogues' templates, so that theirs are among the files whose components are checked.
  for (auto& p : game::CheckScenes(runner.world()))
    problems.push_back(std::move(p));
  return problems;
}

}  // namespace app
