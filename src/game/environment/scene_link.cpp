/*
 * Offers a scene load as a named operation, with the scene's name as a required field.
 */
#include "game/environment/scene_link.h"

#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

void SceneLink::Load() {
  world().loadScene(scene);
}

void SceneLink::describe(engine::TypeBuilder<SceneLink>& t) {
  t.field("scene", &SceneLink::scene).required().operation("Load", &SceneLink::Load);
}

}  // namespace game
