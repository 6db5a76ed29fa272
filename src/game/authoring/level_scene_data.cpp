/*
 * Turns the authored tree into one record. onCreate looks up the root's children once, and
 * GetLevelSceneData then runs one step for each list, finds the answer, and stamps the id and
 * type. Each list step fills a local vector and moves it into the shared sceneData only when
 * complete, so a throw halfway leaves that list as the previous build had it. The answer step
 * reads the event points stored before it, so the order of the steps matters.
 */
#include "game/authoring/level_scene_data.h"

#include <fmt/format.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/io/data_error.h"
#include "game/audio/audio_manager.h"
#include "game/authoring/set_event_point.h"
#include "game/data/record_enum_names.h"
#include "game/puzzle/item_attribute.h"

namespace game {

namespace {

// The authored object's path from the top of its tree, as a designer sees it: "Scene1/EventPoints/Point0".
std::string pathOf(const engine::SceneObject& object) {
  std::string path = object.name();
  // Each parent's name goes in front, so "Point0" becomes "EventPoints/Point0" and then
  // "Scene1/EventPoints/Point0".
  for (const engine::SceneObject* up = object.parent(); up; up = up->parent())
    path = up->name() + "/" + path;
  return path;
}

template <class C>
C& required(engine::SceneObject& object, const char* what) {
  if (C* c = object.getComponent<C>()) return *c;
  throw engine::DataError(pathOf(object), "", fmt::format("the authored object has no {}", what));
}

}  // namespace

void LevelSceneData::onCreate() {
  sceneData = SceneData{};
  engine::SceneObject& root = object();
  sceneBg = root.findChild(kSceneBg);
  controlItems = root.findChild(kControlItems);
  eventPoints = root.findChild(kEventPoints);
  sceneItems = root.findChild(kSceneItems);
  sceneAudio = root.findChild(kSceneAudio);
}

// A child that onCreate did not find is reported here, when a build first needs it, with the
// root's path in the error.
engine::SceneObject& LevelSceneData::part(const engine::Handle<engine::SceneObject>& child,
                                          const char* name) const {
  if (engine::SceneObject* found = child.get()) return *found;
  throw engine::DataError(pathOf(object()), "", fmt::format("the authored root has no child \"{}\"", name));
}

const SceneData& LevelSceneData::GetLevelSceneData() {
  SetBgNames();
  SetAudioNames();
  SetControlItemsData();
  SetEventPointsData();
  SetSceneItemsData();
  SetAnswerData();
  // The id and type are stamped last because SetAnswerData may change sceneType; copied earlier,
  // the record would carry the type of the build before.
  sceneData.id = id;
  sceneData.type = sceneType;
  return sceneData;
}

void LevelSceneData::SetBgNames() {
  const engine::SceneObject& bg = part(sceneBg, kSceneBg);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < bg.childCount(); ++i)
    names.push_back(bg.child(i).name());
  sceneData.bgNames = std::move(names);
}

void LevelSceneData::SetAudioNames() {
  const SceneAudio& audio = required<SceneAudio>(part(sceneAudio, kSceneAudio), "SceneAudio");
  std::vector<std::string> names;
  for (std::size_t i = 0; i < audio.recordAudioList.size(); ++i) {
    const auto& clip = audio.recordAudioList[i];
    // An empty entry stops the build instead of being skipped: leaving out entry 1 would move the
    // clip of entry 2 to index 1, and events that name clips by index would play the wrong one.
    if (!clip)
      throw engine::DataError(pathOf(audio.object()), fmt::format("recordAudioList[{}]", i),
                              "no clip in this entry");
    names.push_back(clip->name());
  }
  sceneData.audioNames = std::move(names);
}

void LevelSceneData::SetControlItemsData() {
  const engine::SceneObject& items = part(controlItems, kControlItems);
  std::vector<ControlItem> records;
  for (std::size_t i = 0; i < items.childCount(); ++i)
    records.push_back(required<ItemAttribute>(items.child(i), "ItemAttribute").GetItemData());
  sceneData.controlItems = std::move(records);
}

void LevelSceneData::SetEventPointsData() {
  const engine::SceneObject& points = part(eventPoints, kEventPoints);
  std::vector<EventPoint> records;
  for (std::size_t i = 0; i < points.childCount(); ++i)
    records.push_back(required<SetEventPoint>(points.child(i), "SetEventPoint").GetEventPointData());
  sceneData.eventPoints = std::move(records);
}

void LevelSceneData::SetSceneItemsData() {
  const engine::SceneObject& items = part(sceneItems, kSceneItems);
  std::vector<SceneItem> records;
  for (std::size_t i = 0; i < items.childCount(); ++i) {
    const engine::SceneObject& item = items.child(i);
    records.push_back(SceneItem{item.position(), item.name()});
  }
  sceneData.sceneItems = std::move(records);
}

// If point 0 has a death at event 1 and point 2 has deaths at events 0 and 3, the answer is first
// (0, 1) and ends as (2, 0).
void LevelSceneData::SetAnswerData() {
  const auto& points = sceneData.eventPoints;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto& events = points[i].tiggerEvents;
    for (std::size_t j = 0; j < events.size(); ++j) {
      if (!events[j].isDeath) continue;
      // A later point with a death event replaces this answer; the rest of this point's events are skipped.
      sceneData.answer = Answer{static_cast<int>(i), static_cast<int>(j)};
      // The scene takes its type from the same event as the answer, so the two stay in step when a
      // later point replaces both.
      sceneType = events[j].ctrlItemType;
      hasAnswer_ = true;
      break;
    }
  }
}

void LevelSceneData::describe(engine::TypeBuilder<LevelSceneData>& t) {
  t.field("id", &LevelSceneData::id).field("sceneType", &LevelSceneData::sceneType);
}

}  // namespace game
