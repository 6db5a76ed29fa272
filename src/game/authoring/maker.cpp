#include "game/authoring/maker.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/io/data_error.h"
#include "game/authoring/level_scene_data.h"
#include "game/authoring/record_faults.h"
#include "game/authoring/scene_placement.h"
#include "game/data/g.h"
#include "game/flow/game_manager.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/generator.h"
#include "game/puzzle/items_control.h"
#include "game/puzzle/scene_assets_check.h"

namespace game {

void Maker::tell(engine::LogLevel severity, std::string line) {
  world().log().write(severity, line);
  lastLine = std::move(line);
}

Maker::SaveResult Maker::SaveData(bool isCover) {
  problems.clear();
  warnings.clear();
  try {
    sceneData = level->GetLevelSceneData();
  } catch (const engine::DataError& e) {
    dataStr = e.what();
    tell(engine::LogLevel::Error, e.what());
    return SaveResult::Unreadable;
  }
  if (!level->hasAnswer()) {
    dataStr = kNoAnswer;
    return SaveResult::NoAnswer;
  }

  DataCenter& dc = G::dc(world());
  const std::shared_ptr<GameLevelData> before = dc.gld;
  if (!before) throw std::logic_error("Maker::SaveData: the data center has loaded no scene catalogue");
  ScenePlacement placement = PlaceScene(*before, sceneData, isCover);
  switch (placement.outcome) {
    case ScenePlacement::Outcome::IdTaken:
      dataStr = fmt::format("scene {} not saved: the catalogue has a scene {} already; OVERWRITE replaces it",
                            sceneData.id, sceneData.id);
      tell(engine::LogLevel::Warning, kIdTakenLog);
      return SaveResult::IdTaken;
    case ScenePlacement::Outcome::IdsNotARun:
      dataStr = fmt::format("scene {} not saved: {}", sceneData.id, placement.idsMessage());
      tell(engine::LogLevel::Error, dataStr);
      return SaveResult::IdsNotARun;
    case ScenePlacement::Outcome::Replaced:
    case ScenePlacement::Outcome::Added:
      break;
  }

  // The written catalogue must pass the checks the game's validate runs. What was wrong before this save
  // (a level naming a scene not yet made, say) is not this record's doing and does not stop it.
  if (dc.gd) {
    problems = NewCatalogueFaults(world(), *dc.gd, *before, placement.catalogue, &warnings);
    if (!problems.empty()) {
      // The first problem itself, for the designer to mend; the others are in the log.
      dataStr = fmt::format("scene {} not saved: {}", sceneData.id, problems.front());
      if (problems.size() > 1) dataStr += fmt::format(" (and {} more, in the log)", problems.size() - 1);
      for (const std::string& p : problems)
        world().log().error("{}", p);
      tell(engine::LogLevel::Error, dataStr);
      return SaveResult::Breaks;
    }
  }

  // Told only when the overwrite goes ahead.
  if (placement.outcome == ScenePlacement::Outcome::Replaced) tell(engine::LogLevel::Info, kCoveredLog);

  // In memory first, so that later scene lookups of this run find the record; put back when the file cannot
  // be written, so that memory and disk agree on what was saved.
  dc.gld = std::make_shared<GameLevelData>(std::move(placement.catalogue));
  try {
    dc.SaveGameLevelData();
  } catch (const std::filesystem::filesystem_error& e) {
    dc.gld = before;
    dataStr = fmt::format("scene {} not saved: {}", sceneData.id, e.what());
    tell(engine::LogLevel::Error, dataStr);
    return SaveResult::NotWritten;
  }
  lastLine = DataCenter::SUCCESS_LOG;
  const bool replaced = placement.outcome == ScenePlacement::Outcome::Replaced;
  dataStr = fmt::format("scene {} {} {}", sceneData.id, replaced ? "overwritten in" : "saved into",
                        dc.gameLevelDataFile().filename().string());
  return replaced ? SaveResult::Replaced : SaveResult::Added;
}

void Maker::ActivateScene() {
  try {
    sceneData = level->GetLevelSceneData();
  } catch (const engine::DataError& e) {
    dataStr = e.what();
    tell(engine::LogLevel::Error, e.what());
    return;
  }
  GameScene::instance->CreateScene(sceneData);
  GameManager& manager = *GameManager::instance;
  // The result's controls and the return button stay in the maker: the play scene is never loaded again.
  const engine::Handle<Maker> self = this;
  manager.madeSceneRetry = [self] {
    if (!self) return;
    self->MakeScene();
    self->ActivateScene();
  };
  manager.madeSceneBack = [self] {
    if (self) self->MakeScene();
  };
  manager.TakeLevelOfScene(sceneData.id);
  manager.PlayUIActive(true);
  manager.ActivateUI();
  // The authored objects stand where the built ones do, and its control items are tagged for dragging too.
  level->object().setActive(false);
  object().setActive(false);
}

void Maker::MakeScene() {
  GameManager& manager = *GameManager::instance;
  GameScene::instance->generator->ClearItems();
  // Nothing of the level that was played goes on under the authored scene, nor covers it.
  manager.EndPlay();
  manager.PlayUIActive(false);
  level->object().setActive(true);
  object().setActive(true);
}

void Maker::describe(engine::TypeBuilder<Maker>& t) {
  t.field("level", &Maker::level)
      .operation("ExportData", &Maker::ExportData)
      .operation("CoverData", &Maker::CoverData)
      .operation("ActivateScene", &Maker::ActivateScene)
      .operation("MakeScene", &Maker::MakeScene);
}

}  // namespace game
