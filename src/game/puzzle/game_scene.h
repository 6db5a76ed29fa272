#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/data/records.h"

namespace engine {
struct Sprite;
}

namespace game {

class Generator;
class ItemAttribute;
class ItemsControl;

// The scene singleton of the play scene: builds a level's scene from its record through the generator and
// hands the result to the interaction controller.
class GameScene : public engine::Component {
 public:
  static engine::Handle<GameScene> instance;

  bool isMake = false;                    // shown to designers; the game does not read it
  engine::Handle<ItemAttribute> itemAtt;  // the control item of the built scene; empty without one
  int answerIndex = 0;                    // shown to designers; the game does not read it
  ItemType LvType = ItemType::Cloud;
  AttributeType curAbType = AttributeType::None;  // the attribute last chosen
  engine::Handle<ItemsControl> itemControl;       // on the same object
  SceneData curData;                              // the record of the scene being played
  engine::Handle<Generator> generator;            // on the same object or below it
  bool IsDragTiggerEvent = false;                 // the scene has a control item: events fire by dragging it
  std::shared_ptr<const engine::Sprite> answerSprite;  // the hint picture, loaded on first use
  int builds = 0;  // scenes built so far: what was due for an earlier one is dropped

  void CreateScene(const SceneData& data);
  void ClearScene();
  void SetDragItemAttribute(AttributeType attribute);
  void GameTip();

  static void describe(engine::TypeBuilder<GameScene>& t);

 protected:
  void onCreate() override;
};

}  // namespace game
