#include "engine/physics/physics_types.h"

#include "engine/core/type_builder.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/joint_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {

void registerPhysicsTypes(Registry& registry) {
  registry.add<Rigidbody2D>("Rigidbody2D");
  registry.add<Collider2D>("Collider2D");  // abstract: the base the shapes inherit their fields from
  registry.add<BoxCollider2D>("BoxCollider2D");
  registry.add<CircleCollider2D>("CircleCollider2D");
  registry.add<Joint2D>("Joint2D");  // abstract: the base of the joints
  registry.add<HingeJoint2D>("HingeJoint2D");
  registry.add<DistanceJoint2D>("DistanceJoint2D");
}

}  // namespace engine
