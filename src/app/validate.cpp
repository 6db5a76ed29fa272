#include "app/validate.h"

#include <exception>
#include <utility>

#include "engine/backend/headless/headless_runner.h"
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
  // After the catalogues' templates, so that theirs are among the files whose components are checked.
  for (auto& p : game::CheckScenes(runner.world()))
    problems.push_back(std::move(p));
  return problems;
}

}  // namespace app
