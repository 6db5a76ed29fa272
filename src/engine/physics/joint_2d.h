#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {

class PhysicsSystem;
class Rigidbody2D;

// Base of the 2D joints. A joint sits on an object with a Rigidbody2D and ties that body to `connectedBody`;
// it exists while both bodies do and the joint is active and enabled, and is made again at the next physics
// step when that becomes true once more. Anchors are in each body's local units (scaled with its object).
class Joint2D : public Component {
 public:
  Handle<Rigidbody2D> connectedBody;  // the other body; without one the joint does nothing
  Vec2 anchor;                        // on this body, local; default 0, 0
  Vec2 connectedAnchor;               // on the connected body, local; default 0, 0
  bool enableCollision = false;       // whether the two bodies still collide with each other; default false

  // Whether the physics holds the joint now (both bodies exist, joint active and enabled).
  bool isConnected() const;

  static void describe(TypeBuilder<Joint2D>& t);

 protected:
  Joint2D() = default;

  void onCreate() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  PhysicsSystem* system_ = nullptr;
};

// Lets the two bodies turn freely about a shared point, optionally between two angles.
class HingeJoint2D : public Joint2D {
 public:
  bool useLimits = false;  // default false
  float lowerAngle = 0;    // degrees of the connected body relative to this one; default 0
  float upperAngle = 0;    // degrees; default 0

  static void describe(TypeBuilder<HingeJoint2D>& t);
};

// Keeps the two anchors at a fixed distance, as a massless rod between them.
class DistanceJoint2D : public Joint2D {
 public:
  // World units between the anchors; 0 or less takes the distance the anchors have when the joint is made
  // (and writes it here).
  float distance = 0;

  static void describe(TypeBuilder<DistanceJoint2D>& t);
};

}  // namespace engine
