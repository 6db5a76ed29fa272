/*
 * Moves the camera by a share of the gap to the target plus offset. The start closes the whole gap
 * at once, and later frames close a part that depends on frame time.
 */
#include "game/environment/camera_follow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

void CameraFollow::onStart() {
  place(1);
}

void CameraFollow::update() {
  const float dt = world().clock().deltaTime();
  // The exponential makes the pace independent of frame rate: at smoothing 5, one 0.1 s frame
  // closes about 39% of the gap, and so do two of 0.05 s.
  place(smoothing > 0 ? 1 - std::exp(-smoothing * dt) : 1);
}

void CameraFollow::place(float share) {
  const engine::SceneObject* t = target.get();
  if (!t) return;
  const engine::Vec3 now = object().position();
  const engine::Vec2 goal = t->position().xy() + offset;
  // std::clamp needs a low bound no higher than the high one; with minX 10 and maxX 4 both become
  // 4.
  const float x = std::clamp(now.x + (goal.x - now.x) * share, std::min(minX, maxX), maxX);
  const float y = followY ? now.y + (goal.y - now.y) * share : now.y;
  object().setPosition({x, y, now.z});
}

void CameraFollow::describe(engine::TypeBuilder<CameraFollow>& t) {
  t.field("target", &CameraFollow::target)
      .field("offset", &CameraFollow::offset)
      .field("smoothing", &CameraFollow::smoothing)
      .field("minX", &CameraFollow::minX)
      .field("maxX", &CameraFollow::maxX)
      .field("followY", &CameraFollow::followY);
}

}  // namespace game
