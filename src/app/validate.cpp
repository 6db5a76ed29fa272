#include "app/validate.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/io/data_error.h"
#include "engine/io/resources.h"
#include "game/authoring/authored_scene.h"
#include "game/authoring/level_scene_data.h"
#include "game/authoring/record_faults.h"
#include "game/data/captions.h"
#include "game/data/catalogue_check.h"
#include "game/data/data_manager.h"
#include "game/game_types.h"
#include "game/puzzle/scene_assets_check.h"
#include "game/scene_needs.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Each authored scene of the resources, checked as `mishap make --cover` checks it before saving it over its
// scene: what cannot be read, and what its record would newly break in the catalogue, each line naming the
// file. Without both catalogues there is nothing to judge it in.
std::vector<std::string> checkAuthoredScenes(engine::HeadlessRunner& runner,
                                             std::vector<std::string>* warnings) {
  engine::World& world = runner.world();
  std::vector<std::string> problems;
  std::optional<game::GameData> gd;
  std::optional<game::GameLevelData> gld;
  try {
    gd = game::DataManager::GetInstance().ReadObject<game::GameData>(world.resources(), "game_data");
    gld = game::DataManager::GetInstance().ReadObject<game::GameLevelData>(world.resources(),
                                                                           "game_level_data");
  } catch (const std::exception&) {
    return problems;  // already reported by the catalogue check
  }
  if (!gd || !gld) return problems;
  gld->Init();
  const fs::path folder = world.resources().root() / "AuthoredScenes";
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());

  struct Placed {
    std::string name;  // "AuthoredScenes/Scene1.json"
    game::LevelSceneData* level;
  };
  std::vector<Placed> placed;
  for (const fs::path& file : files) {
    const std::string name = "AuthoredScenes/" + file.filename().string();
    try {
      const auto scene = game::ReadAuthoredScene(world, file);
      placed.push_back({name, &game::PlaceAuthoredScene(world, *scene)});
    } catch (const engine::DataError& e) {
      problems.push_back(fmt::format("{}: cannot be read: {}", name, e.what()));
    }
  }
  runner.step();  // the authored objects start, as make lets them before it builds a record
  for (const Placed& p : placed) {
    game::SceneData record;
    try {
      record = p.level->GetLevelSceneData();
    } catch (const engine::DataError& e) {
      problems.push_back(fmt::format("{}: cannot be read: {}", p.name, e.what()));
      continue;
    }
    if (!p.level->hasAnswer()) {
      problems.push_back(
          fmt::format("{}: no event of scene {} is a death; make would not save it", p.name, record.id));
      continue;
    }
    // In the place of its scene, or after the others when none has its id yet: its contents are judged, not
    // the order of ids, which make checks when the scene is made.
    game::GameLevelData after = *gld;
    const auto same = std::find_if(after.sceneData.begin(), after.sceneData.end(),
                                   [&](const game::SceneData& s) { return s.id == record.id; });
    if (same != after.sceneData.end())
      *same = record;
    else
      after.sceneData.push_back(record);
    after.Init();
    std::vector<std::string> warned;
    for (const std::string& fault :
         game::NewCatalogueFaults(world, *gd, *gld, after, warnings ? &warned : nullptr))
      problems.push_back(fmt::format("{}: with scene {} saved, {}", p.name, record.id, fault));
    for (const std::string& w : warned)
      warnings->push_back(fmt::format("{}: with scene {} saved, {}", p.name, record.id, w));
  }
  return problems;
}

}  // namespace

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
  for (auto& p : checkAuthoredScenes(runner, warnings))
    problems.push_back(std::move(p));
  return problems;
}

}  // namespace app
