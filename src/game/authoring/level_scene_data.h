#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/data/records.h"

namespace engine {
class SceneObject;
}

namespace game {

// On the root of an authored scene: turns the tree below it into one scene record. The root has five
// children, found by name when it first becomes active; their children, in tree order, give the record's
// lists and so every index the events use:
//   "SceneBg"       one object per background layer, named after its BgPrefabs template    -> bgNames
//   "SceneAudio"    a SceneAudio whose recordAudioList holds the clips                      -> audioNames
//   "ControlItems"  one object per control item, each with an ItemAttribute                 -> controlItems
//   "EventPoints"   one marker per event point, each with a SetEventPoint                   -> eventPoints
//   "SceneItems"    one object per scene item, named after its ItemPrefabs template         -> sceneItems
// Positions are world positions.
class LevelSceneData : public engine::Component {
 public:
  static constexpr const char* kSceneBg = "SceneBg";
  static constexpr const char* kSceneAudio = "SceneAudio";
  static constexpr const char* kControlItems = "ControlItems";
  static constexpr const char* kEventPoints = "EventPoints";
  static constexpr const char* kSceneItems = "SceneItems";

  int id = 1;                            // set in the layout: the scene id to write
  ItemType sceneType = ItemType::Cloud;  // taken from the answer's event
  // The record being filled, reused by every build: a step that finds nothing to write (no death event) keeps
  // what the previous build left.
  SceneData sceneData;
  engine::Handle<engine::SceneObject> sceneBg;
  engine::Handle<engine::SceneObject> controlItems;
  engine::Handle<engine::SceneObject> eventPoints;
  engine::Handle<engine::SceneObject> sceneItems;
  engine::Handle<engine::SceneObject> sceneAudio;

  // Fills the record from the tree and returns it. Throws engine::DataError naming the authored object when
  // a child of the root or a component the build reads is missing.
  const SceneData& GetLevelSceneData();
  // Whether some build found a death event and so an answer; a new component has none.
  bool hasAnswer() const { return hasAnswer_; }

  void SetBgNames();
  void SetAudioNames();
  void SetControlItemsData();
  void SetEventPointsData();
  void SetSceneItemsData();
  // The answer is the first death event of the last event point, in tree order, that has one.
  void SetAnswerData();

  static void describe(engine::TypeBuilder<LevelSceneData>& t);

 protected:
  void onCreate() override;

 private:
  engine::SceneObject& part(const engine::Handle<engine::SceneObject>& child, const char* name) const;

  bool hasAnswer_ = false;
};

}  // namespace game
