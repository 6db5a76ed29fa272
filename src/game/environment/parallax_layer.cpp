/*
 * Shifts an object by a fraction of the main camera's displacement since the start. The position
 * is computed afresh from the two start positions, so rounding errors do not add up over the
 * frames. Without a main camera at the start the layer stays where it is.
 */
#include "game/environment/parallax_layer.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace game {

void ParallaxLayer::onStart() {
  if (engine::Camera* camera = engine::Camera::main(world())) {
    cameraTransform = &camera->object();
    startCameraPos = camera->object().position();
  }
  startPos = object().position();
}

void ParallaxLayer::lateUpdate() {
  const engine::SceneObject* camera = cameraTransform.get();
  if (!camera) return;
  // With a multiplier of 0.5, a camera 10 units right of its start puts the layer 5 units right of
  // its own.
  const engine::Vec3 d = camera->position() - startCameraPos;
  if (horizontalOnly)
    object().setPosition({startPos.x + multiplier * d.x, startPos.y, startPos.z});
  else
    object().setPosition(startPos + multiplier * d);
}

void ParallaxLayer::describe(engine::TypeBuilder<ParallaxLayer>& t) {
  t.field("multiplier", &ParallaxLayer::multiplier).field("horizontalOnly", &ParallaxLayer::horizontalOnly);
}

}  // namespace game
