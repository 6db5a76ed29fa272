#include "game/data/catalogue_check.h"

#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/io/data_error.h"
#include "engine/io/resources.h"
#include "game/data/data_manager.h"
#include "game/data/record_fields.h"

namespace game {

namespace {

constexpr const char* kLevels = "game_data";
constexpr const char* kScenes = "game_level_data";

bool validIndex(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

class Checker {
 public:
  std::vector<std::string> faults;

  template <class... Args>
  void fault(const char* file, fmt::format_string<Args...> f, Args&&... args) {
    faults.push_back(fmt::format("{}: {}", file, fmt::format(f, std::forward<Args>(args)...)));
  }

  // `what` names the scene's list, as the member is called: "bgNames", "sceneItems".
  void index(const std::string& path, int value, std::size_t size, const char* what) {
    if (!validIndex(value, size))
      fault(kScenes, "{} is {}, but the scene has {} {}", path, value, size, what);
  }

  // Every enum member of a record and of the records and lists inside it. A value that is no member is read
  // and kept, and the game does nothing for it: an audio cue plays no sound, an event never fires, a weather
  // gets no button, a scene of no type never starts play.
  template <class T>
  void members(const char* file, const T& value, const std::string& path) {
    if constexpr (std::is_enum_v<T>) {
      if (!isMember(value)) {
        const EnumInfo info = enumInfo(T{});
        fault(file, "{} is {}, which is no member of {} ({}); the game does nothing for it", path,
              static_cast<int>(value), info.name, info.members);
      }
    } else if constexpr (Record<T>) {
      forEachField(value, [&](std::string_view name, const auto& field) {
        members(file, field, path.empty() ? std::string(name) : fmt::format("{}.{}", path, name));
      });
    } else if constexpr (requires {
                           value.size();
                           value[0];
                           typename T::value_type;
                         } &&
                         !std::is_same_v<T, std::string>) {
      for (std::size_t i = 0; i < value.size(); ++i)
        members(file, value[i], fmt::format("{}[{}]", path, i));
    }
  }

  void checkScenes(const GameLevelData& gld) {
    members(kScenes, gld, "");
    std::map<int, std::size_t> firstWithId;
    for (std::size_t s = 0; s < gld.sceneData.size(); ++s) {
      const SceneData& scene = gld.sceneData[s];
      const std::string at = fmt::format("sceneData[{}]", s);
      if (const auto [it, fresh] = firstWithId.emplace(scene.id, s); !fresh)
        fault(kScenes, "{}.id {} repeats sceneData[{}].id; levels play the later record", at, scene.id,
              it->second);
      if (scene.bgNames.empty())
        fault(kScenes, "{}.bgNames is empty; a scene needs at least one background", at);
      checkAnswer(scene, at);
      for (std::size_t i = 0; i < scene.controlItems.size(); ++i)
        finite(fmt::format("{}.controlItems[{}].pos", at, i), scene.controlItems[i].pos);
      for (std::size_t i = 0; i < scene.sceneItems.size(); ++i)
        finite(fmt::format("{}.sceneItems[{}].pos", at, i), scene.sceneItems[i].pos);
      for (std::size_t p = 0; p < scene.eventPoints.size(); ++p) {
        const EventPoint& point = scene.eventPoints[p];
        const std::string ep = fmt::format("{}.eventPoints[{}]", at, p);
        finite(ep + ".pos", point.pos);
        // A drop reaches a point closer than its radius: below 0 none can, and NaN compares false.
        for (const auto& [name, radius] :
             {std::pair{"raidusX", point.raidusX}, std::pair{"raidusZ", point.raidusZ}})
          if (!(std::isfinite(radius) && radius >= 0))
            fault(kScenes, "{}.{} is {}, but a radius is a finite number of 0 or more", ep, name, radius);
        for (std::size_t e = 0; e < point.tiggerEvents.size(); ++e) {
          const TiggerEvent& event = point.tiggerEvents[e];
          const std::string ev = fmt::format("{}.eventPoints[{}].tiggerEvents[{}]", at, p, e);
          index(ev + ".eventBgIndex", event.eventBgIndex, scene.bgNames.size(), "bgNames");
          for (std::size_t a = 0; a < event.animaList.size(); ++a)
            index(fmt::format("{}.animaList[{}].itemIndex", ev, a), event.animaList[a].itemIndex,
                  scene.sceneItems.size(), "sceneItems");
          for (std::size_t a = 0; a < event.audioList.size(); ++a)
            index(fmt::format("{}.audioList[{}].audioIndex", ev, a), event.audioList[a].audioIndex,
                  scene.audioNames.size(), "audioNames");
        }
      }
    }
  }

  void finite(const std::string& path, const engine::Vec3& pos) {
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z))
      fault(kScenes, "{} is ({}, {}, {}), but a position is finite", path, pos.x, pos.y, pos.z);
  }

  void checkAnswer(const SceneData& scene, const std::string& at) {
    const Answer& answer = scene.answer;
    if (!validIndex(answer.eventPointIndex, scene.eventPoints.size())) {
      index(at + ".answer.eventPointIndex", answer.eventPointIndex, scene.eventPoints.size(), "eventPoints");
      return;
    }
    const auto& events = scene.eventPoints[static_cast<std::size_t>(answer.eventPointIndex)].tiggerEvents;
    if (!validIndex(answer.eventIndex, events.size())) {
      fault(kScenes, "{}.answer.eventIndex is {}, but eventPoints[{}] has {} tiggerEvents", at,
            answer.eventIndex, answer.eventPointIndex, events.size());
      return;
    }
    checkAnswerWins(scene, at, events[static_cast<std::size_t>(answer.eventIndex)]);
  }

  // The answer is what the hint shows: played as the hint shows it, it must set off a fatal accident.
  // Resolved as the interaction controller resolves it: a drop of the main (last) control item on the
  // answer's point fires the first event of the first point in reach that matches the item's type and
  // weather; a choice on a scene without a control item fires the first match of every point, and the last
  // one decides.
  void checkAnswerWins(const SceneData& scene, const std::string& at, const TiggerEvent& answered) {
    // A value outside its enum is reported as such; what the game does for it is nothing, not a wrong win.
    if (!isMember(scene.type) || !isMember(answered.attribute) || !isMember(answered.ctrlItemType)) return;
    if (!scene.controlItems.empty() &&
        (!isMember(scene.controlItems.back().type) || !isMember(scene.controlItems.back().attribute)))
      return;
    const bool cloud = scene.type == ItemType::Cloud;
    const TiggerEvent* fired = nullptr;
    if (scene.controlItems.empty()) {
      if (!cloud) {
        fault(kScenes,
              "{}.controlItems is empty and the scene's type is not Cloud: no choice and no drop can "
              "set off its answer",
              at);
        return;
      }
      for (const EventPoint& point : scene.eventPoints)
        for (const TiggerEvent& event : point.tiggerEvents)
          if (event.ctrlItemType == scene.type && event.attribute == answered.attribute) {
            fired = &event;
            break;
          }
    } else {
      const ControlItem& item = scene.controlItems.back();
      const AttributeType weather = cloud ? answered.attribute : item.attribute;
      const EventPoint& target = scene.eventPoints[static_cast<std::size_t>(scene.answer.eventPointIndex)];
      for (const EventPoint& point : scene.eventPoints) {
        const float dx = point.pos.x - target.pos.x;
        const float dy = point.pos.y - target.pos.y;
        if (!(std::sqrt(dx * dx + dy * dy) < point.raidusX)) continue;
        for (const TiggerEvent& event : point.tiggerEvents)
          if (event.ctrlItemType == item.type && event.attribute == weather) {
            fired = &event;
            break;
          }
        if (fired) break;
      }
      if (!fired) {
        fault(kScenes,
              "{}.answer: a drop of controlItems[{}] on eventPoints[{}] sets off nothing: no event point in "
              "reach "
              "(its raidusX is {}) holds an event for a {} with {}",
              at, scene.controlItems.size() - 1, scene.answer.eventPointIndex, target.raidusX,
              memberName(item.type), memberName(weather));
        return;
      }
    }
    if (!fired)
      fault(kScenes, "{}.answer: choosing {} sets off nothing", at, memberName(answered.attribute));
    else if (!fired->isDeath)
      fault(kScenes,
            "{}.answer: played as the hint shows it, it sets off an event whose isDeath is false; "
            "the level cannot be won by its answer",
            at);
  }

  // gld is null when the scene catalogue could not be read: scene ids are then not checked.
  void checkLevels(const GameData& gd, const GameLevelData* gld) {
    members(kLevels, gd, "");
    if (gd.levels.empty()) fault(kLevels, "levels is empty; the game needs at least one level");
    std::map<int, std::size_t> firstWithId;
    for (std::size_t i = 0; i < gd.levels.size(); ++i) {
      const LevelData& level = gd.levels[i];
      if (const auto [it, fresh] = firstWithId.emplace(level.id, i); !fresh)
        fault(kLevels, "levels[{}].id {} repeats levels[{}].id", i, level.id, it->second);
      if (level.dataId < 1)
        fault(kLevels, "levels[{}].dataId is {}, but positions in dataConfigs count from 1", i, level.dataId);
      else if (static_cast<std::size_t>(level.dataId) > gd.dataConfigs.size())
        fault(kLevels, "levels[{}].dataId is {}, but there are {} dataConfigs", i, level.dataId,
              gd.dataConfigs.size());
    }
    // The level number wraps at the count of distinct ids, but levels are found by position.
    if (const std::size_t distinct = firstWithId.size(); distinct < gd.levels.size()) {
      const std::size_t last = gd.levels.size() - 1;
      const std::string unreachable = distinct == last
                                          ? fmt::format("levels[{}] is", last)
                                          : fmt::format("levels[{}] to levels[{}] are", distinct, last);
      fault(kLevels,
            "levels holds {} levels but only {} distinct ids; the game wraps around after {} levels, so {} "
            "never "
            "played",
            gd.levels.size(), distinct, distinct, unreachable);
    }
    if (!gld) return;
    std::set<int> sceneIds;
    for (const SceneData& scene : gld->sceneData)
      sceneIds.insert(scene.id);
    for (std::size_t i = 0; i < gd.dataConfigs.size(); ++i)
      if (!sceneIds.contains(gd.dataConfigs[i].sceneId))
        fault(kLevels, "dataConfigs[{}].sceneId {} names no scene", i, gd.dataConfigs[i].sceneId);
  }
};

// What the reader passes over without a word: a member the record does not have (the game ignores it, and
// it is mostly a misspelling: "radiusX" for raidusX leaves the radius 0), and null, which it reads as 0,
// false or empty; only a hint may be null, meaning none.
template <class T>
void strictMembers(Checker& checker, const char* file, const nlohmann::json& j, const std::string& path) {
  if constexpr (Record<T>) {
    if (!j.is_object()) return;  // the reader says what it expected
    T sample{};
    for (const auto& member : j.items()) {
      // Named, not bound: clang 14 cannot capture a structured binding in the lambda below.
      const std::string& key = member.key();
      const auto& value = member.value();
      if (path.empty() && key == "$schema") continue;
      const std::string at = path.empty() ? key : fmt::format("{}.{}", path, key);
      bool known = false;
      forEachField(sample, [&](std::string_view name, const auto& field) {
        if (name != key) return;
        known = true;
        using M = std::remove_cvref_t<decltype(field)>;
        if (value.is_null() && !std::is_same_v<M, std::optional<std::string>>)
          checker.fault(file,
                        "{} is null, which the game reads as nothing at all; give it a value or leave it out",
                        at);
        else
          strictMembers<M>(checker, file, value, at);
      });
      if (!known) checker.fault(file, "{} is no member the game reads; it is ignored (misspelt?)", at);
    }
  } else if constexpr (requires { typename T::value_type; } && !std::is_same_v<T, std::string> &&
                       !std::is_same_v<T, std::optional<std::string>>) {
    if (!j.is_array()) return;
    for (std::size_t i = 0; i < j.size(); ++i)
      if (j[i].is_null())
        checker.fault(file, "{}[{}] is null, which the game reads as nothing at all", path, i);
      else
        strictMembers<typename T::value_type>(checker, file, j[i], fmt::format("{}[{}]", path, i));
  }
}

// The catalogue's text, parsed, or null when it cannot be (its reader reports that).
nlohmann::json rawCatalogue(engine::Resources& resources, const char* name) {
  try {
    const auto asset = resources.loadUncached<engine::TextAsset>(name);
    return nlohmann::json::parse(asset->text, nullptr, false);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

std::vector<std::string> CheckCatalogues(const GameData& gd, const GameLevelData& gld) {
  Checker checker;
  checker.checkLevels(gd, &gld);
  checker.checkScenes(gld);
  return checker.faults;
}

std::vector<std::string> CheckCatalogues(engine::Resources& resources) {
  const DataManager& reader = DataManager::GetInstance();
  std::vector<std::string> unreadable;
  // DataError (and ResourceError, one of them) already names the file and where in it.
  const auto attempt = [&](auto read) -> decltype(read()) {
    try {
      return read();
    } catch (const engine::DataError& e) {
      unreadable.push_back(e.what());
      return std::nullopt;
    }
  };
  std::optional<GameLevelData> gld = attempt([&] {
    auto scenes = reader.ReadObject<GameLevelData>(resources, kScenes);
    return std::optional<GameLevelData>(scenes ? std::move(*scenes) : GameLevelData{});
  });
  const std::size_t faultsBefore = unreadable.size();
  std::optional<GameData> gd = attempt([&] { return reader.ReadObject<GameData>(resources, kLevels); });
  if (!gd && unreadable.size() == faultsBefore)
    unreadable.push_back(fmt::format("{}: the level catalogue is empty", kLevels));

  Checker checker;
  checker.faults = std::move(unreadable);
  if (gd) strictMembers<GameData>(checker, kLevels, rawCatalogue(resources, kLevels), "");
  if (gld) strictMembers<GameLevelData>(checker, kScenes, rawCatalogue(resources, kScenes), "");
  if (gd) checker.checkLevels(*gd, gld ? &*gld : nullptr);
  if (gld) checker.checkScenes(*gld);
  return checker.faults;
}

}  // namespace game
