#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class PhysicsSystem;

enum class BodyType { Dynamic, Kinematic, Static };

// Makes its object a physics body: dynamic bodies fall and collide, and the physics step writes their
// position and rotation back to the object; kinematic bodies move by their velocity only; static bodies stay.
// Moving the object's transform by hand teleports the body at the next step. The colliders on the same
// object are its shapes.
class Rigidbody2D : public Component {
 public:
  BodyType bodyType = BodyType::Dynamic;  // default dynamic
  float mass = 1;              // kilograms (units are metres), spread over its shapes by area; default 1
  float gravityScale = 1;      // multiplier of the system's gravity; default 1
  float linearDrag = 0;        // velocity damping per second; default 0
  float angularDrag = 0.05f;   // spin damping per second; default 0.05
  bool fixedRotation = false;  // never turns under contacts; default false

  // World units per second; set before the first step, the value is kept until the body exists.
  Vec2 velocity() const;
  void setVelocity(Vec2 unitsPerSecond);
  float angularVelocity() const;  // degrees per second, counter-clockwise
  void setAngularVelocity(float degreesPerSecond);
  // Impulse in mass x units per second, at the centre of mass; wakes the body.
  void addImpulse(Vec2 impulse);
  void addForce(Vec2 force);
  // Moves the body to a world position (or rotation, degrees) through the next step, sweeping what lies in
  // between, rather than teleporting it.
  void movePosition(Vec2 world);
  void moveRotation(float degrees);
  bool isAwake() const;

  static void describe(TypeBuilder<Rigidbody2D>& t);

 protected:
  void onCreate() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;
  Vec2 velocity_;  // until the body exists
  float angularVelocity_ = 0;
};

}  // namespace engine
