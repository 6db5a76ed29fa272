/*
 * Registers joints with the world's PhysicsSystem, whose sync creates the Box2D joint once both
 * bodies are live, and declares their fields.
 */
#include "engine/physics/joint_2d.h"

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {

void Joint2D::onCreate() {
  system_ = &PhysicsSystem::of(world());
  system_->add(*this);
}

void Joint2D::onDisable() {
  // The entry stays, so a later sync can remake the joint.
  if (system_) system_->deactivate(*this);
}

void Joint2D::onDestroy() {
  if (system_) system_->remove(*this);
  system_ = nullptr;
}

bool Joint2D::isConnected() const {
  return system_ && system_->isConnected(*this);
}

void Joint2D::describe(TypeBuilder<Joint2D>& t) {
  t.repeatable()  // a body held to several others
      .field("connectedBody", &Joint2D::connectedBody)
      .field("anchor", &Joint2D::anchor)
      .field("connectedAnchor", &Joint2D::connectedAnchor)
      .field("enableCollision", &Joint2D::enableCollision);
}

void HingeJoint2D::describe(TypeBuilder<HingeJoint2D>& t) {
  // Limits are read when the joint is made, in either order: 30 and -10 give -10 to 30.
  t.inherits<Joint2D>()
      .field("useLimits", &HingeJoint2D::useLimits)
      .field("lowerAngle", &HingeJoint2D::lowerAngle)
      .field("upperAngle", &HingeJoint2D::upperAngle);
}

void DistanceJoint2D::describe(TypeBuilder<DistanceJoint2D>& t) {
  // A distance of 0 is overwritten with the measured length, say 3, which later remakes keep.
  t.inherits<Joint2D>().field("distance", &DistanceJoint2D::distance);
}

}  // namespace engine
