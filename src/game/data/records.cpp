#include "game/data/records.h"

#include <utility>

#include <fmt/format.h>

#include "engine/io/data_error.h"

namespace game {

std::string_view memberName(ItemType type) {
  switch (type) {
    case ItemType::Cloud:
      return "Cloud";
    case ItemType::Sun:
      return "Sun";
  }
  return "?";
}

std::string_view memberName(AttributeType attribute) {
  switch (attribute) {
    case AttributeType::None:
      return "None";
    case AttributeType::Wind:
      return "Wind";
    case AttributeType::Rain:
      return "Rain";
    case AttributeType::Snow:
      return "Snow";
  }
  return "?";
}

void GameData::Init() {
  levelDict.clear();  // a second Init must not keep levels that are gone
  for (const LevelData& level : levels)
    levelDict[level.id] = level;
  // The value read from the file is the starting point, so the result never drops below it.
  for (const int v : adsConfig.retryAdSeq)
    if (maxRetryAdSeqId < v) maxRetryAdSeqId = v;
}

LevelData GameData::GetLevelData(int curLevel) const {
  // Positions outside the catalogue (the game only reaches this with no levels) give an all-zero level.
  if (curLevel < 1 || static_cast<std::size_t>(curLevel) > levels.size()) return FakeLevelData(curLevel);
  return levels[static_cast<std::size_t>(curLevel) - 1];
}

LevelData GameData::FakeLevelData(int /*curLevel*/) {
  return LevelData{};
}

const DataConfig* GameData::dataConfig(int dataId) const {
  if (dataId < 1 || static_cast<std::size_t>(dataId) > dataConfigs.size()) return nullptr;
  return &dataConfigs[static_cast<std::size_t>(dataId) - 1];
}

const DataConfig& GameData::dataConfigAt(int dataId) const {
  if (const DataConfig* c = dataConfig(dataId)) return *c;
  throw engine::DataError("game_data", "",
                          fmt::format("no configuration at dataId {} (dataConfigs holds {}, counted from 1)",
                                      dataId, dataConfigs.size()));
}

void GameLevelData::Init() {
  sceneDataDict.clear();  // positions change when the level maker edits sceneData
  for (std::size_t i = 0; i < sceneData.size(); ++i)
    sceneDataDict[sceneData[i].id] = i;
}

const SceneData* GameLevelData::scene(int id) const {
  const auto it = sceneDataDict.find(id);
  if (it == sceneDataDict.end() || it->second >= sceneData.size()) return nullptr;
  return &sceneData[it->second];
}

SceneData* GameLevelData::scene(int id) {
  return const_cast<SceneData*>(std::as_const(*this).scene(id));
}

const SceneData& GameLevelData::at(int id) const {
  if (const SceneData* s = scene(id)) return *s;
  throw engine::DataError(
      "game_level_data", "",
      fmt::format("no scene has the id {} (the catalogue holds {} scenes)", id, sceneDataDict.size()));
}

}  // namespace game
