#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class PhysicsSystem;
class Rigidbody2D;

// Base of the 2D colliders. A collider becomes part of the Rigidbody2D on its own object; without one it is a
// static shape that follows its object's transform at every physics step. A disabled collider, or one on an
// inactive object, is neither found by queries nor touches anything. The object's layer (0 to 31) decides
// what it touches, through the physics system's layer matrix.
class Collider2D : public Component {
 public:
  Vec2 offset;  // centre relative to the object, in its local units (scaled with it); default 0, 0
  bool isTrigger =
      false;  // reports contacts through onTriggerEnter/Stay/Exit instead of colliding; default false
  float friction = 0.4f;  // surface grip, 0 (ice) and up, mixed with the other side's; default 0.4
  float bounciness = 0;   // restitution, 0 (no bounce) to 1 (no loss), the larger side's counts; default 0

  // Whether a point in world units lies inside the collider (false while it is disabled or inactive).
  bool overlapPoint(Vec2 world) const;
  // Touching a solid (non-trigger) collider on one of the layers of the mask, as of the last physics step.
  bool isTouchingLayers(std::uint32_t layerMask = 0xFFFFFFFFu) const;
  bool isTouching(const Collider2D& other) const;
  // The body this collider is part of, or nullptr for a static collider.
  Rigidbody2D* attachedRigidbody() const;

  static void describe(TypeBuilder<Collider2D>& t);

 protected:
  Collider2D() = default;  // only the shapes are made

  void onCreate() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  PhysicsSystem* system_ = nullptr;  // set at creation; the world's system outlives its objects
};

}  // namespace engine
