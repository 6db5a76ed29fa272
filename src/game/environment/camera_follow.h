#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {
class SceneObject;
}

namespace game {

// Moves its object (the camera) towards a target each frame, keeping its own depth, within horizontal
// bounds so that the view never shows past the ends of the world.
class CameraFollow : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> target;
  engine::Vec2 offset;  // from the target to the camera's centre
  float smoothing = 5;  // 1/s: how fast the gap closes; 0 or less follows at once
  float minX = -1e6f;   // the camera's centre stays between these
  float maxX = 1e6f;
  bool followY = false;  // false: the camera keeps its height

  static void describe(engine::TypeBuilder<CameraFollow>& t);

 protected:
  void onStart() override;
  void update() override;

 private:
  void place(float share);
};

}  // namespace game
