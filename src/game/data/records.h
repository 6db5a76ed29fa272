#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

// The puzzle content: the level catalogue "game_data" (GameData) and the scene catalogue "game_level_data"
// (GameLevelData), as read from their JSON text. Fields are in file order; every field starts at zero, false
// or empty, which is also what an absent member reads as.
namespace game {

enum class ItemType : int { Cloud = 0, Sun = 1 };
enum class AttributeType : int { None = 0, Wind = 1, Rain = 2, Snow = 3 };
enum class MonitorType : int { Sphere = 0, Cube = 1 };
enum class PlayAudio : int { Cycle = 0, OneShot = 1 };

// The member names, as the game writes them in log lines and resource paths ("UI/" + name + "Btn").
std::string_view memberName(ItemType type);
std::string_view memberName(AttributeType attribute);

struct LevelData {
  int id = 0;
  int showAd = 0;
  int dataId = 0;  // 1-based position in GameData::dataConfigs, not a DataConfig::id

  friend bool operator==(const LevelData&, const LevelData&) = default;
};

struct AdsConfig {
  int masterSwitch = 0;
  std::vector<int> retryAdSeq;
  int retryAdPeriod = 0;
  int noNextLevelAdsDays = 0;
  int nextLevelSafeDuration = 0;

  friend bool operator==(const AdsConfig&, const AdsConfig&) = default;
};

struct DataConfig {
  int id = 0;
  int sceneId = 0;
  std::optional<std::string>
      hint;          // absent or null: no hint (the HUD shows its default); "" is an empty line
  int adapter = 0;   // 1: fit the camera to the screen's aspect ratio at level start
  int showFail = 0;  // 1: a losing drop ends the attempt with the fail screen

  friend bool operator==(const DataConfig&, const DataConfig&) = default;
};

struct GameData {
  std::vector<LevelData> levels;
  AdsConfig adsConfig;
  std::vector<DataConfig> dataConfigs;
  std::map<int, LevelData> levelDict;  // built by Init, never in the file
  int maxRetryAdSeqId = 0;

  // Rebuilds levelDict (later levels win on a repeated id) and raises maxRetryAdSeqId to the largest element
  // of adsConfig.retryAdSeq.
  void Init();
  // The level at 1-based position curLevel, or FakeLevelData when the catalogue is shorter.
  LevelData GetLevelData(int curLevel) const;
  static LevelData FakeLevelData(int curLevel);
  // The configuration a level's dataId selects: by position from 1, whatever the configurations' ids. The
  // first gives nullptr outside 1..dataConfigs.size(), the second throws engine::DataError.
  const DataConfig* dataConfig(int dataId) const;
  const DataConfig& dataConfigAt(int dataId) const;

  friend bool operator==(const GameData&, const GameData&) = default;
};

struct Answer {
  int eventPointIndex = 0;
  int eventIndex = 0;

  friend bool operator==(const Answer&, const Answer&) = default;
};

struct ControlItem {
  ItemType type = ItemType::Cloud;
  AttributeType attribute = AttributeType::None;
  std::string name;
  engine::Vec3 pos;
  int tiggerAnimaIndex = 0;

  friend bool operator==(const ControlItem&, const ControlItem&) = default;
};

struct SceneItem {
  engine::Vec3 pos;
  std::string name;

  friend bool operator==(const SceneItem&, const SceneItem&) = default;
};

struct Anima {
  int itemIndex = 0;
  int animIndex = 0;
  float delay = 0;

  friend bool operator==(const Anima&, const Anima&) = default;
};

struct Audio {
  PlayAudio play = PlayAudio::Cycle;
  int audioIndex = 0;
  float audioDelay = 0;

  friend bool operator==(const Audio&, const Audio&) = default;
};

struct TiggerEvent {
  ItemType ctrlItemType = ItemType::Cloud;
  AttributeType attribute = AttributeType::None;
  int eventBgIndex = 0;
  float resultDelay = 0;
  bool isDeath = false;  // the accident that wins the level
  std::vector<Anima> animaList;
  std::vector<Audio> audioList;

  friend bool operator==(const TiggerEvent&, const TiggerEvent&) = default;
};

struct EventPoint {
  engine::Vec3 pos;
  float raidusX = 0;  // drop radius, measured in the x-y plane
  float raidusZ = 0;
  MonitorType monitor = MonitorType::Sphere;
  std::vector<TiggerEvent> tiggerEvents;

  friend bool operator==(const EventPoint&, const EventPoint&) = default;
};

struct SceneData {
  int id = 0;
  ItemType type = ItemType::Cloud;
  std::vector<std::string> bgNames;
  std::vector<std::string> audioNames;
  Answer answer;
  std::vector<ControlItem> controlItems;  // the last one is the scene's main item
  std::vector<SceneItem> sceneItems;
  std::vector<EventPoint> eventPoints;

  friend bool operator==(const SceneData&, const SceneData&) = default;
};

struct GameLevelData {
  std::vector<SceneData> sceneData;
  // Scene id -> position in sceneData, built by Init. Positions rather than copies or pointers, so the level
  // maker can add or replace scenes and call Init again without anything dangling.
  std::map<int, std::size_t> sceneDataDict;

  // Rebuilds sceneDataDict from scratch; the last record with a given id wins.
  void Init();
  // The scene with this id, or nullptr.
  const SceneData* scene(int id) const;
  SceneData* scene(int id);
  // The scene with this id; throws engine::DataError naming the id when there is none.
  const SceneData& at(int id) const;

  friend bool operator==(const GameLevelData&, const GameLevelData&) = default;
};

}  // namespace game
