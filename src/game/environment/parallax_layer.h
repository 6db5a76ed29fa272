#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {
class SceneObject;
}

namespace game {

// A background layer that follows the main camera by a share of its movement: 0 stays put in the world,
// 1 stays put on the screen. Placed after the frame's updates, so after the camera moved.
class ParallaxLayer : public engine::Component {
 public:
  float multiplier = 0;
  bool horizontalOnly = true;
  engine::Handle<engine::SceneObject> cameraTransform;  // taken at start
  engine::Vec3 startCameraPos;
  engine::Vec3 startPos;

  static void describe(engine::TypeBuilder<ParallaxLayer>& t);

 protected:
  void onStart() override;
  void lateUpdate() override;
};

}  // namespace game
