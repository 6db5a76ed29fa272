/*
 * Ties a collider's lifecycle to its world's PhysicsSystem, which builds the Box2D fixtures, and
 * passes touch and point queries on to it.
 */
#include "engine/physics/collider_2d.h"

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {

void Collider2D::onCreate() {
  system_ = &PhysicsSystem::of(world());
  system_->add(*this);
}

void Collider2D::onDisable() {
  // Drops the fixture but keeps the entry, so enabling again needs no hook: the next sync builds a
  // new fixture.
  if (system_) system_->deactivate(*this);
}

void Collider2D::onDestroy() {
  if (system_) system_->remove(*this);
  system_ = nullptr;
}

bool Collider2D::overlapPoint(Vec2 at) const {
  return system_ && system_->overlapPoint(*this, at);
}

bool Collider2D::isTouchingLayers(std::uint32_t layerMask) const {
  return system_ && system_->isTouching(*this, nullptr, layerMask);
}

bool Collider2D::isTouching(const Collider2D& other) const {
  // Naming the other collider bypasses the mask, and triggers count as well.
  return system_ && system_->isTouching(*this, &other, kAllLayers);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  return getComponent<Rigidbody2D>();
}

void Collider2D::describe(TypeBuilder<Collider2D>& t) {
  t.repeatable()  // a body of several shapes
      .field("offset", &Collider2D::offset)
      .field("isTrigger", &Collider2D::isTrigger)
      .field("friction", &Collider2D::friction)
      .field("bounciness", &Collider2D::bounciness);
}

}  // namespace engine
