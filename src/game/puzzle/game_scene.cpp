#include "game/puzzle/game_scene.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/singleton.h"

namespace game {

engine::Handle<GameScene> GameScene::instance;

void GameScene::onCreate() {
  claimInstance(instance, *this);
}

void GameScene::CreateScene(const SceneData& scene) {
  sceneData = scene;
  LvType = scene.type;
}

void GameScene::GameTip() {}

void GameScene::describe(engine::TypeBuilder<GameScene>& t) {
  t.operation("GameTip", &GameScene::GameTip);
}

}  // namespace game
