#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/data/records.h"

namespace game {

// The scene singleton of the play scene: builds a level's scene from its record and answers what kind of
// level it is. The builder and the hint complete it.
class GameScene : public engine::Component {
 public:
  static engine::Handle<GameScene> instance;

  ItemType LvType = ItemType::Cloud;  // the kind of the built scene
  SceneData sceneData;                // the record of the built scene

  void CreateScene(const SceneData& scene);
  void GameTip();

  static void describe(engine::TypeBuilder<GameScene>& t);

 protected:
  void onCreate() override;
};

}  // namespace game
